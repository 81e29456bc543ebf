// The top-level object of the viewer: font, timer, camera and the ten models; draws one frame.
#pragma once

#include "options/viewer_options.h"
#include "platform/win32.h"
#include "view/frame_setup.h"
#include "view/frame_timer.h"

class BitmapFont;
class Camera;
class FileCamera;
class Model;
class ModelShelf;
struct FileList;
struct ModelFit;

class Scene {
public:
    static const int modelCount = 10;

    // Builds timer, font, camera and models; sets sceneError when the font sheet or a
    // texture type fails, and sets the fixed GL state only when nothing failed. With files
    // opened by name their shelf takes the place of the ten models.
    explicit Scene(const ViewerOptions& options = ViewerOptions(), FileList* files = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void resize(int width, int height);
    void initGlState();
    void setPerspective();
    void drawCursorCross();
    void renderFrame();

    BitmapFont* font = nullptr;
    FrameTimer timer;
    Camera* camera = nullptr;
    Model* models[modelCount] = {};
    float fps = 200.0f;
    float fpsTime = 0;
    float fpsFrames = 0;
    float shownFps = 0;
    int modelIndex = 9;
    char fpsText[30] = {};
    bool lighting = true;
    bool wireframe = false;
    POINT cursorPos = {0, 0};
    int cursorX = 0;
    int cursorY = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    // The files opened by name; null for the demo.
    ModelShelf* shelf = nullptr;
    // With files opened by name: how they are looked at, what is behind them, the edges over
    // the solid model (E) and the panel of the shown model's facts (I).
    FileCamera* fileCamera = nullptr;
    Background background;
    bool edges = false;
    bool factsShown = false;

private:
    void handleSwitchKeys();
    void renderFileFrame();
    void handleFileKeys();
    void drawFileOverlay();
    void placeModel(bool turnZUp = true);
    void selectModel();
    void drawModel();
    void drawShownFile();
    void draw(Model* model);
    void drawOverlay();
    void drawHelpPanel();
};
