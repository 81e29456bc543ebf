// The scene the window draws: the demo's, or that of files opened by name, as the options
// say; the one thing the main loop and the window procedure hold.
#pragma once

class DemoScene;
class FileScene;
class FrameInput;
struct FileList;
struct ViewerOptions;

class Scene {
public:
    // The demo's scene when the options name no model files, else the scene of files (the
    // list outlives the scene). sceneError says whether it could be built.
    Scene(const ViewerOptions& options, FileList& files);
    // Shows the cursor once (the window hid it).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void resize(int width, int height);
    // One frame of the input the main loop took for it.
    void renderFrame(FrameInput& input);

    // Exactly one of the two is set.
    DemoScene* demoScene = nullptr;
    FileScene* fileScene = nullptr;
};
