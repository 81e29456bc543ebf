#include "scene/scene.h"

#include <GL/gl.h>

#include "app/globals.h"

// Placeholder until the viewer's scene exists: it only clears the frame.
Scene::Scene() { sceneError = 0; }

Scene::~Scene() {}

void Scene::resize(int width, int height) { glViewport(0, 0, width, height ? height : 1); }

void Scene::renderFrame() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
