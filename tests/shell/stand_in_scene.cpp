#include "tests/shell/stand_in_scene.h"

#include "app/globals.h"
#include "platform/scripted/scripted.h"
#include "scene/scene.h"

namespace standin {

Record& record() {
    static Record r;
    return r;
}

}  // namespace standin

Scene::Scene(const ViewerOptions&, FileList*) {
    standin::Record& r = standin::record();
    ++r.constructed;
    r.callsAtConstruction.push_back(scripted::calls());
    r.contextCurrentAtConstruction = r.contextCurrentAtConstruction && hRC != nullptr;
    sceneError = r.failConstruction == r.constructed ? 1 : 0;
}

Scene::~Scene() {
    standin::Record& r = standin::record();
    ++r.destroyed;
    r.callsAtDestruction.push_back(scripted::calls());
    r.contextCurrentAtDestruction = r.contextCurrentAtDestruction && hRC != nullptr;
}

void Scene::resize(int width, int height) {
    standin::record().resizes.push_back(std::to_string(width) + "x" + std::to_string(height));
}

void Scene::renderFrame() { ++standin::record().frames; }
