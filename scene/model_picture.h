// A picture of one model without any window or display: the file's first frame as the viewer
// shows it at start, without the overlay, rendered into a headless context and written as PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "import3ds/model_data.h"
#include "platform/headless/headless_gl.h"
#include "scene/model_shelf.h"

// The first frame of options' first file at options.pictureWidth x pictureHeight, in the
// current context: the scene's fixed state and view, the camera at its start, the model read
// with options.model, fitted when options.fitToView and turned to options.startYUp. Nothing is
// drawn over it. problem says what became of the import (None: the picture shows the model).
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem);

// What the picture of a file opened by name needs of the whole file, read before its context
// exists: the import's problem, the fit and the materials. When streamed, the objects' arrays
// are released again and the file is read a second time in the context, each object drawn as
// soon as it is read and released at once, so that one object's arrays live beside the
// context. A file with a transparent material is not streamed (its transparent faces are drawn
// after every opaque one): data keeps its objects.
struct ModelSurvey {
    ModelLoadProblem problem = ModelLoadProblem::None;
    ModelFit fit;
    ModelData data;
    bool streamed = false;
    // The faces of each object, in file order; whether the model ends where its arrays grew
    // too large (a reading that skips objects would go on past that point).
    std::vector<int32_t> objectFaces;
    bool arraysTooLarge = false;
    ModelSurvey() = default;
    ~ModelSurvey();
    ModelSurvey(const ModelSurvey&) = delete;
    ModelSurvey& operator=(const ModelSurvey&) = delete;
};

// Whether the model options draw by material groups with the textures near the model, the
// drawing a survey reproduces.
bool surveyDraws(const ModelOptions& options);
// Reads options' first file, which must be a regular file, with options.model (surveyDraws),
// reporting its problems as a Model would; needs no context.
void surveyModel(const ViewerOptions& options, ModelSurvey& survey);
// drawModelPicture's picture from a survey without a problem, in the current context.
void drawSurveyedPicture(const ViewerOptions& options, ModelSurvey& survey,
                         ModelLoadProblem& problem);

// A streamed survey's picture may also be drawn in parts, each run of objects in a context of
// its own: files of at least smallestFileInParts bytes, pictures of at most
// largestPictureInParts pixels, in contextsInParts contexts. The parts send their triangles in
// pieces of partPieceTriangles, with at most partPiecesInFlight of them waiting to be drawn.
const long long smallestFileInParts = 4 << 20;
const uint64_t largestPictureInParts = 1u << 21;
const int contextsInParts = 2;
const int partPieceTriangles = 4096;
const int partPiecesInFlight = 1;
// Each part copies the materials, and each reading keeps a record of every object: a file with
// more of either draws in one context.
const size_t mostMaterialsInParts = 4096;
const size_t mostObjectsInParts = 65536;

// Whether the survey's picture can be drawn in parts: streamed, of at least two objects, its
// arrays within their limit, with contexts whose colour buffers hold alpha (which tells the
// pixels a part has drawn).
bool drawsInParts(const ModelSurvey& survey);
// The survey's picture with its objects split into runs: the first drawn in `context`, which
// is current, each other one in one of the helpers (contexts of its size sharing its objects,
// current nowhere) on a thread of its own; the parts laid over each other into rgb (bottom row
// first) with the picture's size. False, saying why in error, when a part cannot be drawn or
// read back.
bool drawPictureInParts(const ViewerOptions& options, ModelSurvey& survey,
                        headless::PbufferContext& context,
                        const std::vector<headless::PbufferContext*>& helpers,
                        std::vector<unsigned char>& rgb, int& width, int& height,
                        ModelLoadProblem& problem, std::string& error);

// One file's picture in memory: RGB rows packed tightly, the bottom row first.
struct PictureImage {
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
};

// Renders drawModelPicture's picture of options' one file in a context of its own, into
// picture. False when there is none: fileProblem then says what is wrong with the file
// ("not a regular file", "not a .3ds file", ...), or, when it is empty, error says why the
// drawing failed (the size is out of range, no context can be made, ...).
bool renderModelPicture(const ViewerOptions& options, PictureImage& picture,
                        std::string& fileProblem, std::string& error);

// Renders that picture in a context of its own and writes it to options.picturePath. The
// exit status: 0 when the picture was written; 1, with a message on err and no picture, when
// the size is out of range, the file is not a regular file or no .3ds file, no context can be
// made or the picture cannot be written.
int writeModelPicture(const ViewerOptions& options, FILE* err);
