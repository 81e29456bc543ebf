// What differs in how a model is read and drawn between the demo data and files opened by name.
// The demo's rules are the default value; files opened by name use fileModelOptions().
#pragma once

struct ModelOptions {
    // Where a material's texture file is found and how it is read:
    // DataFolder: "data/" + the stored name, BMP or JPEG told by the extension; another
    //   extension sets sceneError; the image readers show their boxes.
    // NearModel: looked up in the folders around the model file, told by its content; a texture
    //   that cannot be found or read leaves its faces in the material's colour and writes one
    //   line on standard error.
    enum class Textures { DataFolder, NearModel };
    Textures textures = Textures::DataFolder;
    // Each face-material group drawn in its own material (false: one material per object).
    bool materialGroups = false;
    // Normals by the faces' smoothing groups where the file has them (false: every vertex
    // averages all its faces).
    bool smoothingGroups = false;
    // The importer's problems shown in message boxes (false: written on standard error).
    bool messageBoxes = true;
    // A chunk that claims more than its parent holds ends at its parent's end, so that the
    // rest of a damaged file is read (false: it runs on past its parent).
    bool chunksEndWithTheirParent = false;
};

inline ModelOptions fileModelOptions() {
    ModelOptions options;
    options.textures = ModelOptions::Textures::NearModel;
    options.materialGroups = true;
    options.smoothingGroups = true;
    options.messageBoxes = false;
    options.chunksEndWithTheirParent = true;
    return options;
}

// What became of a model's import, for a viewer that reports it instead of a box.
// NothingToDraw: the file was read, but none of its faces covers a pixel (a picture says so
// instead of showing an empty view).
enum class ModelLoadProblem { None, CannotOpen, NotA3ds, NothingToDraw };

// The problem as the viewer and its messages name it ("not a .3ds file", "cannot be read"),
// empty for none.
inline const char* loadProblemText(ModelLoadProblem problem) {
    switch (problem) {
    case ModelLoadProblem::CannotOpen: return "cannot be read";
    case ModelLoadProblem::NotA3ds: return "not a .3ds file";
    case ModelLoadProblem::NothingToDraw: return "nothing to draw";
    case ModelLoadProblem::None: break;
    }
    return "";
}
