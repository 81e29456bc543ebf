// A model's drawable form: its objects and materials, each material's texture, the faces in
// batches by material, and the GL state its drawing starts from. The window's model is one read
// whole from its file; a streamed picture's holds only the file's materials and textures and is
// handed the objects one at a time as the file is read. Either way every face goes through the
// same drawing. Needs the rendering context current for all of it.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "import3ds/model_data.h"
#include "model/array_drawing.h"
#include "model/material_drawing.h"

// The GL state every drawing of a model starts from, set in its context before the first draw:
// the headlight (light 0), lighting, and colours taken from glColor (which the batches turn off
// and back on around themselves).
void setModelDrawingState();

class DrawableModel {
public:
    // materialGroups: each face drawn in the material of its face-material group (files opened
    // by name); otherwise object by object with the table of textures, as the demo draws.
    explicit DrawableModel(bool materialGroups = false);
    ~DrawableModel();
    DrawableModel(const DrawableModel&) = delete;
    DrawableModel& operator=(const DrawableModel&) = delete;

    // Makes the model ready to draw once its objects, materials and textures are in: with
    // material groups the faces are planned in batches (the table's textures stand for the
    // materials' when materialTextures is empty); then setModelDrawingState.
    void prepare();
    // The batches planned ahead, from the objects and materials alone (no rendering context
    // needed), for prepare to keep.
    void planBatchesAhead();

    // Every object as filled triangles, and every face as a closed outline. The first call in
    // each mode compiles the drawing into a display list of the model's own; later calls replay
    // it. A list the GL has no memory for turns lists off for the model. With material groups,
    // the transparent faces stay out of the list and follow it, far to near for the current
    // view. The pictures and the GL state left behind are those of the immediate forms below.
    void drawSolid();
    void drawWireframe();

    // The same drawing issued call by call, every time (for comparisons and measurements).
    void drawSolidImmediate();
    void drawWireframeImmediate();
    // The solid drawing again, each object whose faces all address existing corners (and whose
    // texture coordinates, if it is drawn textured, cover every vertex) from its arrays with one
    // glDrawElements, the others call by call. Same pictures, same state left behind; far fewer
    // calls, for a first picture drawn before any list is compiled.
    void drawSolidFromArrays();

    // For a model that holds the file's materials and textures but no objects of its own: draws
    // one object of the file as it arrives, with the batches an ArrivalPlanner of those
    // materials planned for it, as drawSolidFromArrays draws it in a whole model; then releases
    // its arrays. object and batches are left empty. Only a file without transparent materials
    // draws the same picture so: whole, its transparent faces follow every opaque one.
    void drawArrivingObject(MeshObject& object, std::vector<FaceBatch>& batches);

    GLuint textureIds[100];
    ModelData modelData;
    // Each material's texture (all materials, not only the first hundred), and with material
    // groups the faces in the order their materials draw them.
    std::vector<MaterialTexture> materialTextures;
    std::vector<FaceBatch> faceBatches;
    bool batchesPlanned = false;
    // With material groups: the transparent faces, drawn after the compiled ones.
    DepthOrder depthOrder;

    // Where the corners drawn from the arrays go; null: in pieces of each draw's own.
    CornerPieces* pieces = nullptr;
    // false: drawSolid and drawWireframe issue their calls immediately instead of replaying.
    bool useDisplayLists = true;
    // true: the first draw in each mode issues its calls immediately and the list is compiled
    // at the next one, so a first picture does not wait for the compile.
    bool compileAtSecondDraw = false;
    // Set when the drawing before the list ran past a window frame's budget (drawing_budget.h):
    // the model then keeps drawing so, never compiled.
    bool tooSlowForLists = false;
    // The compiled drawing of each mode, 0 until the model is first drawn in it; deleted with
    // the model.
    GLuint solidList = 0;
    GLuint wireframeList = 0;
    // Draws made in each mode so far, up to the one that compiles.
    int solidDraws = 0;
    int wireframeDraws = 0;

private:
    // The forms of the drawing, chosen once for the model: object by object as the demo draws,
    // or by material batches.
    struct DrawingForms {
        void (DrawableModel::*solid)();            // filled, call by call; what the solid list holds
        void (DrawableModel::*solidFromArrays)();  // filled, from the arrays where the pixels are the same
        void (DrawableModel::*outlines)();         // the wire frame, call by call
        void (DrawableModel::*listedOutlines)();   // what the wire-frame list holds
    };
    bool materialGroups;
    DrawingForms forms;

    void drawObjects();
    void drawObjectsFromArrays();
    void drawObjectLoops();
    void drawObjectSegments();
    void drawOpaqueBatches();
    void drawOpaqueBatchesFromArrays();
    void drawBatchOutlines();
    void drawTransparentFaces();
    void drawFromList(GLuint& list, int& draws, void (DrawableModel::*listed)(),
                      void (DrawableModel::*immediate)(), void (DrawableModel::*beforeList)());
    GLuint compileList(void (DrawableModel::*draw)());
};

// Plans the batches of a file's objects one at a time, as DrawableModel::drawArrivingObject
// takes them: each against every material of the file (whose material numbers are those of the
// file), as the one object of a model. Needs no context, so it may plan on the thread that
// reads the file while another draws.
class ArrivalPlanner {
public:
    explicit ArrivalPlanner(std::vector<MaterialInfo> materials);
    // The object's batches; the object is left as it is.
    std::vector<FaceBatch> plan(MeshObject& object);

private:
    ModelData single;
};
