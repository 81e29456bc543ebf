/*
 * Draws the demo one frame at a time. Construction loads the ten models and, when sceneError is
 * still zero, sets the fixed GL state, so a GL context must be current by then. Each frame clears,
 * moves the camera, applies the held keys, places and draws the selected model, then lays the text
 * over it. The size kept by resize feeds the projection, which is loaded again every frame.
 */
#include "scene/demo_scene.h"

#include <GL/gl.h>

#include "model/model.h"
#include "state/globals.h"
#include "view/bitmap_font.h"
#include "view/frame_setup.h"

namespace {

// Indexed by the digit key itself: 1 shows miestnost.3ds and 0 shows venus_hi.3ds.
const char* const modelPaths[DemoScene::modelCount] = {
    "data/model/venus_hi.3ds", "data/model/miestnost.3ds", "data/model/dog.3ds",
    "data/model/f14.3ds",      "data/model/newf18.3ds",    "data/model/satdish.3ds",
    "data/model/teapot.3ds",   "data/model/couch.3ds",     "data/model/chair.3ds",
    "data/model/korvane.3ds",
};

// Help row 4 ends with the author credit.
#define AUTHOR_CREDIT "the Vertiko authors"

const GLfloat creditColour[] = {0.9f, 0.9f, 1.0f};
const GLfloat white[] = {1, 1, 1};

struct HelpLine {
    int row;
    int column;
    int glyphSet;
    const GLfloat* colourBefore;  // null: the colour stays
    const char* english;
    const char* slovak;
};

// The order matters because a colour lasts until another row sets one: the white of row 5 also
// serves rows 6 to 10.
const HelpLine helpLines[] = {
    {3, 15, 0, nullptr, "Program: Vertiko", "Program: Vertiko"},
    {4, 8, 0, creditColour, "Programmer: " AUTHOR_CREDIT, "Naprogramoval: " AUTHOR_CREDIT},
    {5, 10, 0, white, "Controls:", "Pouzivane klavesy:"},
    {6, 15, 1, nullptr, "1,2,3...,0 - change drawing object",
     "1,2,3...,0 - meni kreskeny objekt"},
    {7, 15, 1, nullptr, "P - on/off wire frame", "P - zapne/vypne zaobrazovanie ciar"},
    {8, 15, 1, nullptr, "L - on/off lighting", "L - zapne/vypne svetlo"},
    {9, 15, 1, nullptr, "R - reset camera", "R - reset kamery"},
    {10, 15, 1, nullptr, "H - help", "H - help"},
};

// The digit keys in the order they are tested; the first one held wins.
const char selectionOrder[] = "1234567890";

}  // namespace

DemoScene::DemoScene(const ViewerOptions& options) : overlay(options.fontSheet) {
    for (int i = 0; i < modelCount; ++i) models[i] = new Model(modelPaths[i], options.model);
    if (sceneError == 0) initGlState();
}

DemoScene::~DemoScene() {
    for (int i = 0; i < modelCount; ++i) delete models[i];
}

void DemoScene::resize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
    setupOrthoViewport(width, height);
}

void DemoScene::initGlState() {
    int width = 0, height = 0;
    windowViewSize(width, height);
    resize(width, height);
    setFixedGlState();
}

void DemoScene::setPerspective() { loadPerspective(viewWidth, viewHeight); }

void DemoScene::renderFrame(FrameInput& input) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPerspective();
    glLoadIdentity();

    // The cursor before the camera re-centres it: the cross shows where the mouse went.
    overlay.readCursor();
    camera.update(overlay.fps, input);

    switches.handleKeys(input);
    placeModel(camera, true, input);
    selectModel(input);
    drawModel();

    overlay.beginText(true);
    if (input.down('H')) drawHelpPanel();
    overlay.endText();
}

// With no digit held the index stays, so a model remains selected after its key is released. The
// index is always 0 to 9, which fits models.
void DemoScene::selectModel(const FrameInput& input) {
    for (const char* key = selectionOrder; *key; ++key) {
        if (input.down(*key)) {
            modelIndex = *key - '0';
            return;
        }
    }
}

void DemoScene::drawModel() {
    Model* model = models[modelIndex];
    if (!model) return;
    if (switches.wireframe)
        model->drawWireframe();
    else
        model->drawSolid();
}

void DemoScene::drawHelpPanel() {
    // Texturing is off so that the quad takes the plain colour. Black at alpha 0.3 keeps 70% of
    // the picture behind it: a channel of 200 becomes 140.
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.3f);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2i(55, 295);
    glVertex2i(800, 295);
    glVertex2i(800, 555);
    glVertex2i(55, 555);
    glEnd();

    // Back to what the glyphs need. With this blending a black texel adds nothing and leaves the
    // panel as it was, so only the lit parts of a glyph show.
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    for (const HelpLine& line : helpLines) {
        if (line.colourBefore) glColor3fv(line.colourBefore);
        const char* text = Settings.english ? line.english : line.slovak;
        overlay.font->print(line.column, line.row, text, line.glyphSet);
    }
}
