// The scene of files opened by name: the shelf of their models, the orbit camera (the fly
// camera after F), the background, the edges over the solid model (E), the facts panel (I), the
// help of the camera of the moment (H) and the frame rate (N), with the overlay every scene
// shares.
#pragma once

#include "inspect/file_camera.h"
#include "inspect/model_shelf.h"
#include "inspect/still_samples.h"
#include "options/background.h"
#include "options/file_list.h"
#include "options/viewer_options.h"
#include "view/camera.h"
#include "view/drawing_switches.h"
#include "view/frame_input.h"
#include "view/overlay.h"

class FileScene {
public:
    // Builds font, cameras and shelf (nothing is imported before its first frame); sets
    // sceneError when the font sheet fails, and the fixed GL state only when nothing failed.
    // The list outlives the scene.
    FileScene(const ViewerOptions& options, FileList& files);
    FileScene(const FileScene&) = delete;
    FileScene& operator=(const FileScene&) = delete;

    void resize(int width, int height);
    void initGlState();
    void renderFrame(FrameInput& input);

    Overlay overlay;
    // The orbit camera leaves the cursor where it is, shown.
    Camera camera{Camera::AwayFromCursor{}};
    FileCamera fileCamera{camera};
    Background background;
    ModelShelf shelf;
    DrawingSwitches switches;
    bool edges = false;
    bool factsShown = false;
    bool helpShown = false;
    bool frameRateShown = false;
    int viewWidth = 0;
    int viewHeight = 0;
    StillFrameSamples stillSamples;
    RestingView restingView;

private:
    void handleKeys(FrameInput& input);
    void drawShownFile(Model* model, const FrameInput& input);
    void drawPanels();
};
