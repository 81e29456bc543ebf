// The tests' view of a model lying in z = 0: cleared to black, depth-tested, an orthographic
// view straight down of the square of the given half side (and depth either way), a
// directional light at the eye (lighting itself left as it is).
#pragma once

#include <GL/gl.h>

inline void viewFromAbove(double halfSide, double halfDepth) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-halfSide, halfSide, -halfSide, halfSide, -halfDepth, halfDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
}
