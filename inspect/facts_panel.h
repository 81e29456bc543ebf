// I: the facts of the shown model on screen, in the overlay's font and language.
#pragma once

#include <string>
#include <vector>

#include "import3ds/model_data.h"
#include "model/model_options.h"

class BitmapFont;
class FitAccumulator;
class Model;

struct ModelFacts {
    std::string fileName;  // without its folders
    // Why the file shows no model; with one, only the file's name is known besides.
    ModelLoadProblem problem = ModelLoadProblem::None;
    long long fileBytes = 0;
    long long objects = 0;
    long long faces = 0;
    long long vertices = 0;  // as the file stores them
    // As they are drawn: the file's, and the copies made where smoothing groups part a vertex.
    long long drawnVertices = 0;
    long long materials = 0;
    // The stored names of the textures found near the model and of those missing, each once.
    std::vector<std::string> texturesFound;
    std::vector<std::string> texturesMissing;
    // Along the file's X, Y and Z axes, in its units: the box of the vertices the fit counts.
    double size[3] = {0, 0, 0};
};

// What a loaded model of the file at path holds; its size from the box of its fit.
ModelFacts factsOf(const std::string& path, const Model& model, const FitAccumulator& box);

struct ViewFacts {
    bool yUp = false;
    bool flying = false;
    bool orthographic = false;
};

// The panel, in text mode: the file's facts (for a file that could not be read its name and
// its problem), then the view's facts.
void drawFactsPanel(BitmapFont& font, const ModelFacts& facts, const ViewFacts& view);
