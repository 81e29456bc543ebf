#include "tests/shell/stand_in_scene.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/scripted/scripted.h"
#include "scene/scene.h"
#include "state/globals.h"

namespace standin {

Record& record() {
    static Record r;
    return r;
}

namespace {

// Every test starts from a fresh program: the scripted platform, this record and the
// program's globals as they are at start, so that the tests also run one after the other in
// one process.
class FreshProgramForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        scripted::reset();
        record() = Record();
        Settings = SettingsRecord();
        std::memset(keys, 0, sizeof keys);
        mouse = MouseRecord();
        hInstance = nullptr;
        hWnd = nullptr;
        hDC = nullptr;
        hRC = nullptr;
        scene = nullptr;
        sceneError = 0;
        droppedPaths.clear();
    }
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramForEachTest);
    return true;
}();

}  // namespace

}  // namespace standin

Scene::Scene(const ViewerOptions&, FileList&) {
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

void Scene::renderFrame(FrameInput&) { ++standin::record().frames; }
