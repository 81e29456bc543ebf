// One .3ds model as the window draws it: the drawable form of a file imported whole, its
// materials given their textures. Needs the rendering context current for all of it.
#pragma once

#include <string>

#include "import3ds/importer.h"
#include "model/drawable_model.h"
#include "model/model_options.h"

class Model : public DrawableModel {
public:
    // options says how the textures are found and how the faces are drawn; the default is
    // the demo's rules. The model is ready to draw once made (DrawableModel::prepare).
    explicit Model(const char* path, const ModelOptions& options = ModelOptions());
    // Only reads the file, which needs no rendering context and may run on any thread;
    // addTexturesAndPrepare() finishes the model, in the context it is drawn in.
    struct ReadOnly {};
    Model(const char* path, const ModelOptions& options, ReadOnly);
    void addTexturesAndPrepare();

    // Whether the import left the model empty because of its file.
    ModelLoadProblem loadProblem() const;

    ModelImporter importer;
    ModelOptions options;
    std::string path;
};
