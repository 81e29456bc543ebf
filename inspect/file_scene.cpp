#include "inspect/file_scene.h"

#include <GL/gl.h>

#include "inspect/background_drawing.h"
#include "inspect/edges.h"
#include "inspect/facts_panel.h"
#include "inspect/file_help.h"
#include "inspect/file_model_drawing.h"
#include "model/drawing_budget.h"
#include "view/frame_setup.h"

FileScene::FileScene(const ViewerOptions& options, FileList& files)
    : overlay(options.fontSheet),
      background(options.background),
      shelf(files, options.model, options.fitToView),
      stillSamples(Settings.antialias ? options.stillFrameSamples : 0) {
    if (sceneError == 0) initGlState();
}

void FileScene::resize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
    setupOrthoViewport(width, height);
}

void FileScene::initGlState() {
    int width = 0, height = 0;
    windowViewSize(width, height);
    resize(width, height);
    setFixedGlState();
}

// Background, camera, model, overlay; the cross only while flying (the orbit camera leaves the
// system's cursor free). Background and model are multisampled once the view rests, and drawn
// within the frame's budget.
namespace {

// How long a frame draws before it looks for input to answer; Esc and F1, which end or remake
// the window, are answered at once.
const double frameBudget = 0.4;

bool inputWaiting() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) != 0; }

double budgetOf(const FrameInput& input) {
    return input.down(VK_ESCAPE) || input.down(VK_F1) ? 0 : frameBudget;
}

}  // namespace

void FileScene::renderFrame(FrameInput& input) {
    stillSamples.begin(restingView.rested() && input.idle(), viewWidth, viewHeight);
    startBudgetedFrame(budgetOf(input), !input.idle(), inputWaiting);
    clearToBackground(background);
    setupOrthoViewport(viewWidth, viewHeight);
    glLoadIdentity();
    overlay.readCursor();
    shelf.handleKeys(input);
    Model* model = shelf.shownModel();
    fileCamera.showModel(shelf.shownFit(), shelf.shownYUp(), viewWidth, viewHeight);
    fileCamera.update(overlay.fps, viewWidth, viewHeight, input);
    restingView.note(model, shelf.shownYUp());
    switches.handleKeys(input);
    handleKeys(input);
    drawShownFile(model, input);
    fileCamera.afterDraw(input);
    endBudgetedFrame();
    stillSamples.resolve();

    overlay.beginText(fileCamera.flying(), frameRateShown);
    drawPanels();
    overlay.endText();
}

// E (edges over the solid model), I (the facts panel), H (the help) and N (the frame rate in
// the corner); one toggle per key-down.
void FileScene::handleKeys(FrameInput& input) {
    if (input.consume('E')) edges = !edges;
    if (input.consume('I')) factsShown = !factsShown;
    if (input.consume('H')) helpShown = !helpShown;
    if (input.consume('N')) frameRateShown = !frameRateShown;
}

// The shown file's model is chosen (and imported) before the camera frames it: its fit and up
// axis are its own. A model imported this frame has switched lighting on, which the L switch may
// not want.
void FileScene::drawShownFile(Model* model, const FrameInput& input) {
    if (!switches.lighting) glDisable(GL_LIGHTING);
    if (!edges || switches.wireframe) {
        drawFileModel(model, camera, shelf.shownYUp(), shelf.shownFit(), switches.wireframe,
                      input);
        return;
    }
    drawWithEdges(model, camera, shelf.shownYUp(), shelf.shownFit(), switches.lighting, input);
}

// The help panel of the camera of the moment when shown, else the facts panel when shown.
void FileScene::drawPanels() {
    if (helpShown) {
        drawFileHelp(*overlay.font, fileCamera.flying());
    } else if (factsShown && shelf.shownFacts()) {
        ViewFacts view{shelf.shownYUp(), fileCamera.flying(), fileCamera.orbit.orthographic};
        drawFactsPanel(*overlay.font, *shelf.shownFacts(), view);
    }
}
