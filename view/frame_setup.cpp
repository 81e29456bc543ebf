/*
 * Prepares the GL state and matrices that a view's drawing relies on. setFixedGlState holds what
 * is set once, while the projections and the model placement are loaded as needed. For a 3D view,
 * loadPerspective comes first, then the camera's look, then placeModel, because the latter two
 * build on the modelview matrix it resets.
 */
#include "view/frame_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "state/globals.h"
#include "view/camera.h"
#include "view/frame_input.h"

namespace {

// The near plane is the single-precision 0.09, widened.
const double nearPlane = 0.09f;
const double farPlane = 100.0;
const double fieldOfView = 45.0;
const float modelScale = 0.005f;  // while S is held

void placeModelAs(const Camera& camera, bool turnZUp, bool shrunk) {
    // GL transforms a light position by the modelview matrix of the moment, so this must follow
    // the camera's look and precede the model's own turn and scale. The final 1 makes it a point
    // light.
    const GLfloat light[] = {camera.position.x, camera.position.y, camera.position.z, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    // Minus 90 degrees about X takes +Z to +Y and +Y to -Z.
    if (turnZUp) glRotatef(-90, 1, 0, 0);
    if (shrunk) {
        glScalef(modelScale, modelScale, modelScale);
        // Scaling by 0.005 makes transformed normals 200 times too long, which would overdrive the
        // lighting; GL rescales them to unit length.
        glEnable(GL_NORMALIZE);
    } else {
        glDisable(GL_NORMALIZE);
    }
}

}  // namespace

void loadSettingsOrtho() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, Settings.width, 0, Settings.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void setupOrthoViewport(int width, int height) {
    glViewport(0, 0, width, height == 0 ? 1 : height);
    loadSettingsOrtho();
    glLoadIdentity();
}

void windowViewSize(int& width, int& height) {
    if (Settings.fullscreen) {
        width = Settings.width;
        height = Settings.height;
        return;
    }
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    RECT client = {0, 0, 0, 0};
    GetClientRect(hWnd, &client);
    width = client.right;
    height = client.bottom;
}

void setFixedGlState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    const GLfloat diffuse[] = {1, 1, 1, 1};
    // The final 0 makes this a direction, not a place; placeModel later replaces it.
    const GLfloat position[] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glColor3f(1, 1, 1);
}

void loadPerspective(int width, int height) {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A collapsed client area (height 0) is taken as one pixel high, as the viewport takes it.
    if (height == 0) height = 1;
    // The 45 degrees are vertical; an 800 x 600 view has an aspect of 1.333 and sees about 58
    // degrees across.
    gluPerspective(fieldOfView, double(width) / double(height), nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void placeModel(const Camera& camera, bool turnZUp, const FrameInput& input) {
    placeModelAs(camera, turnZUp && !input.down('T'), input.down('S'));
}

