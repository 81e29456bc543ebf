// The demo: the ten models under their fixed names, the fly camera, the frame-rate text and
// the help panel held with H.
#pragma once

#include "options/viewer_options.h"
#include "view/camera.h"
#include "view/drawing_switches.h"
#include "view/frame_input.h"
#include "view/overlay.h"

class Model;

class DemoScene {
public:
    static const int modelCount = 10;

    // Builds timer, font, camera and models; sets sceneError when the font sheet or a
    // texture type fails, and sets the fixed GL state only when nothing failed.
    explicit DemoScene(const ViewerOptions& options = ViewerOptions());
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    void resize(int width, int height);
    void initGlState();
    void setPerspective();
    void renderFrame(FrameInput& input);

    Overlay overlay;
    // Puts the cursor at the centre of the configured screen.
    Camera camera;
    Model* models[modelCount] = {};
    int modelIndex = 9;
    DrawingSwitches switches;
    int viewWidth = 0;
    int viewHeight = 0;

private:
    void selectModel(const FrameInput& input);
    void drawModel();
    void drawHelpPanel();
};
