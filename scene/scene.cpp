#include "scene/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <iterator>

#include "inspect/background_drawing.h"
#include "inspect/edges.h"
#include "inspect/facts_panel.h"
#include "inspect/file_camera.h"
#include "inspect/file_help.h"
#include "inspect/file_model_drawing.h"
#include "inspect/model_shelf.h"
#include "model/model.h"
#include "state/globals.h"
#include "view/bitmap_font.h"
#include "view/builtin_font_sheet.h"
#include "view/camera.h"
#include "view/fps_text.h"

namespace {

const char* const modelPaths[Scene::modelCount] = {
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

Scene::Scene(const ViewerOptions& options, FileList* files) {
    if (options.fontSheet.empty())
        font = new BitmapFont(builtinFontSheet(), sceneError);
    else
        font = new BitmapFont(options.fontSheet.c_str(), sceneError);
    if (files) {
        // The orbit camera leaves the cursor where it is, shown.
        camera = new Camera(Camera::AwayFromCursor{});
        fileCamera = new FileCamera(*camera);
        background = options.background;
        shelf = new ModelShelf(*files, options.model, options.fitToView);
    } else {
        camera = new Camera();
        for (int i = 0; i < modelCount; ++i) models[i] = new Model(modelPaths[i], options.model);
    }
    if (sceneError == 0) initGlState();
}

Scene::~Scene() {
    delete fileCamera;
    delete font;
    delete camera;
    for (int i = 0; i < modelCount; ++i) delete models[i];
    delete shelf;
    ShowCursor(TRUE);
}

void Scene::resize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
    setupOrthoViewport(width, height);
}

void Scene::initGlState() {
    if (Settings.fullscreen) {
        resize(Settings.width, Settings.height);
    } else {
        RECT client = {0, 0, 0, 0};
        GetClientRect(hWnd, &client);
        resize(client.right, client.bottom);
    }
    setFixedGlState();
}

void Scene::setPerspective() { loadPerspective(viewWidth, viewHeight); }

void Scene::drawCursorCross() {
    glBegin(GL_LINES);
    glVertex2i(cursorX + 6, cursorY);
    glVertex2i(cursorX - 4, cursorY);
    glVertex2i(cursorX + 1, cursorY + 5);
    glVertex2i(cursorX + 1, cursorY - 5);
    glEnd();
}

void Scene::renderFrame() {
    if (shelf) return renderFileFrame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPerspective();
    glLoadIdentity();

    // The cursor before the camera re-centres it: the cross shows where the mouse went.
    GetCursorPos(&cursorPos);
    cursorX = cursorPos.x;
    cursorY = Settings.height - cursorPos.y - 1;
    camera->update(fps);

    handleSwitchKeys();
    placeModel();
    selectModel();
    drawModel();

    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glLoadIdentity();
    drawOverlay();
}

// The frame of files opened by name: background, camera, model, overlay.
void Scene::renderFileFrame() {
    clearToBackground(background);
    setupOrthoViewport(viewWidth, viewHeight);
    glLoadIdentity();
    GetCursorPos(&cursorPos);
    cursorX = cursorPos.x;
    cursorY = Settings.height - cursorPos.y - 1;
    fileCamera->update(fps, viewWidth, viewHeight);
    handleSwitchKeys();
    handleFileKeys();
    drawShownFile();
    fileCamera->afterDraw();

    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glLoadIdentity();
    drawFileOverlay();
}

// E (edges over the solid model) and I (the facts panel); one toggle per key-down.
void Scene::handleFileKeys() {
    if (keys['E']) {
        edges = !edges;
        keys['E'] = 0;
    }
    if (keys['I']) {
        factsShown = !factsShown;
        keys['I'] = 0;
    }
}

// L (lighting, or with Ctrl the language) and P (wire frame); one toggle per key-down.
void Scene::handleSwitchKeys() {
    if (keys['L']) {
        if (keys[VK_CONTROL])
            Settings.english = Settings.english ? 0 : 1;
        else
            lighting = !lighting;
        keys['L'] = 0;
    }
    if (lighting) glEnable(GL_LIGHTING);
    if (keys['P']) {
        wireframe = !wireframe;
        keys['P'] = 0;
    }
}

void Scene::placeModel(bool turnZUp) { ::placeModel(*camera, turnZUp); }

void Scene::selectModel() {
    for (const char* key = selectionOrder; *key; ++key) {
        if (keys[int(*key)]) {
            modelIndex = *key - '0';
            return;
        }
    }
}

void Scene::drawModel() { draw(models[modelIndex]); }

// The shown file's model is chosen (and imported) before it is placed: its fit and up axis
// are its own. A model imported now has switched lighting on, which the L switch may not want.
void Scene::drawShownFile() {
    shelf->handleKeys();
    Model* model = shelf->shownModel();
    if (!lighting) glDisable(GL_LIGHTING);
    if (!edges || wireframe) {
        drawFileModel(model, *camera, shelf->shownYUp(), shelf->shownFit(), wireframe);
        return;
    }
    drawWithEdges(model, *camera, shelf->shownYUp(), shelf->shownFit(), lighting);
}

void Scene::draw(Model* model) {
    if (!model) return;
    if (wireframe)
        model->drawWireframe();
    else
        model->drawSolid();
}

void Scene::drawOverlay() {
    loadSettingsOrtho();
    glDisable(GL_TEXTURE_2D);
    drawCursorCross();
    glEnable(GL_TEXTURE_2D);

    font->beginText();
    frameRateStep(timer, fps, fpsTime, fpsFrames, shownFps);
    formatFps(shownFps, fpsText);
    font->print(0, 0, fpsText, 0);
    if (keys['H']) drawHelpPanel();
    font->endText();
}

// The overlay of files opened by name: the cross only while flying (the orbit camera leaves
// the system's cursor free), the help panel of the camera of the moment, the facts panel.
void Scene::drawFileOverlay() {
    loadSettingsOrtho();
    glDisable(GL_TEXTURE_2D);
    if (fileCamera->flying()) drawCursorCross();
    glEnable(GL_TEXTURE_2D);

    font->beginText();
    frameRateStep(timer, fps, fpsTime, fpsFrames, shownFps);
    formatFps(shownFps, fpsText);
    font->print(0, 0, fpsText, 0);
    if (keys['H']) {
        drawFileHelp(*font, fileCamera->flying());
    } else if (factsShown) {
        ViewFacts view{shelf->shownYUp(), fileCamera->flying(), fileCamera->orbit.orthographic};
        drawFactsPanel(*font, shelf->shownFacts(), view);
    }
    font->endText();
}

void Scene::drawHelpPanel() {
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

    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    for (const HelpLine& line : helpLines) {
        if (line.colourBefore) glColor3fv(line.colourBefore);
        const char* text = Settings.english ? line.english : line.slovak;
        font->print(line.column, line.row, text, line.glyphSet);
    }
}
