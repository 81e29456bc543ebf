/*
 * Builds one of two scene objects, by whether the options name model files, and hands every later
 * call on to whichever pointer is set.
 */
#include "scene/scene.h"

#include "inspect/file_scene.h"
#include "options/viewer_options.h"
#include "platform/win32.h"
#include "scene/demo_scene.h"

Scene::Scene(const ViewerOptions& options, FileList& files) {
    if (options.modelPaths.empty())
        demoScene = new DemoScene(options);
    else
        fileScene = new FileScene(options, files);
}

Scene::~Scene() {
    // One of the two is null here, and deleting null does nothing.
    delete demoScene;
    delete fileScene;
    ShowCursor(TRUE);
}

void Scene::resize(int width, int height) {
    if (demoScene) demoScene->resize(width, height);
    if (fileScene) fileScene->resize(width, height);
}

void Scene::renderFrame(FrameInput& input) {
    if (demoScene) demoScene->renderFrame(input);
    if (fileScene) fileScene->renderFrame(input);
}
