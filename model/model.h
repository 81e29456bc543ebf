// One drawable .3ds model: imports its file, gives its materials their textures, and draws
// itself solid or as wire frame. Needs the rendering context current for all of it.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "model/material_drawing.h"
#include "model/model_options.h"

class Model {
public:
    // options says how the textures are found and how the faces are drawn; the default is
    // the demo's rules.
    explicit Model(const char* path, const ModelOptions& options = ModelOptions());
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Every object as filled triangles, and every face as a closed outline. The first call in
    // each mode compiles the drawing into a display list of the model's own; later calls replay
    // it. A list the GL has no memory for turns lists off for the model. With
    // options.materialGroups, the transparent faces stay out of the list and follow it, far to
    // near for the current view. The pictures and the GL state left behind are those of the
    // immediate forms below.
    void drawSolid();
    void drawWireframe();

    // Whether the import left the model empty because of its file.
    ModelLoadProblem loadProblem() const;

    // The same drawing issued call by call, every time (for comparisons and measurements).
    void drawSolidImmediate();
    void drawWireframeImmediate();
    // The solid drawing again, each object whose faces all address existing corners (and whose
    // texture coordinates, if it is drawn textured, cover every vertex) from its arrays with one
    // glDrawElements, the others call by call. Same pictures, same state left behind; far fewer
    // calls, for a first picture drawn before any list is compiled.
    void drawSolidFromArrays();

    GLuint textureIds[100];
    ModelImporter importer;
    ModelData modelData;

    // false: drawSolid and drawWireframe issue their calls immediately instead of replaying.
    bool useDisplayLists = true;
    // true: the first draw in each mode issues its calls immediately and the list is compiled
    // at the next one, so a first picture does not wait for the compile.
    bool compileAtSecondDraw = false;
    // The compiled drawing of each mode, 0 until the model is first drawn in it; deleted with
    // the model.
    GLuint solidList = 0;
    GLuint wireframeList = 0;
    // Draws made in each mode so far, up to the one that compiles.
    int solidDraws = 0;
    int wireframeDraws = 0;

    ModelOptions options;
    // Each material's texture (all materials, not only the first hundred), and with
    // options.materialGroups the faces in the order their materials draw them.
    std::vector<MaterialTexture> materialTextures;
    std::vector<FaceBatch> faceBatches;

    // With options.materialGroups: the transparent faces, drawn after the compiled ones.
    DepthOrder depthOrder;

private:
    // The forms of the drawing, chosen once for the model: object by object as the demo draws,
    // or by material batches for files opened by name (options.materialGroups).
    struct DrawingForms {
        void (Model::*solid)();            // filled, call by call; what the solid list holds
        void (Model::*solidFromArrays)();  // filled, from the arrays where the pixels are the same
        void (Model::*outlines)();         // the wire frame, call by call
        void (Model::*listedOutlines)();   // what the wire-frame list holds
    };
    DrawingForms forms = {&Model::drawObjects, &Model::drawObjectsFromArrays, &Model::drawObjectLoops,
                          &Model::drawObjectSegments};

    void drawObjects();
    void drawObjectsFromArrays();
    void drawObjectLoops();
    void drawObjectSegments();
    void drawOpaqueBatches();
    void drawOpaqueBatchesFromArrays();
    void drawBatchOutlines();
    void drawTransparentFaces();
    void drawFromList(GLuint& list, int& draws, void (Model::*listed)(),
                      void (Model::*immediate)(), void (Model::*beforeList)());
    GLuint compileList(void (Model::*draw)());
};
