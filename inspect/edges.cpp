#include "inspect/edges.h"

#include <GL/gl.h>

#include "inspect/file_model_drawing.h"
#include "view/frame_setup.h"

namespace {

// With lighting on, no light and no ambient light, a face's colour is its emission alone:
// whatever each material sets, the wire frame's fragments are this one colour, and the texture
// stage passes it through untextured.
void beginOneColour() {
    const GLfloat none[] = {0, 0, 0, 1};
    const GLfloat half[] = {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, half);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    // An edge that two faces share is drawn twice; the second time at the same depth it fails,
    // which keeps the flip from being undone.
    glDepthFunc(GL_LESS);
}

void endOneColour(bool lighting) {
    const GLfloat none[] = {0, 0, 0, 1};
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_COLOR_LOGIC_OP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    if (!lighting) glDisable(GL_LIGHTING);
}

}  // namespace

void drawWithEdges(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool lighting, const FrameInput& input) {
    glPushMatrix();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    drawFileModel(model, camera, yUp, fit, false, input);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPopMatrix();

    glPushMatrix();
    beginOneColour();
    drawFileModel(model, camera, yUp, fit, true, input);
    endOneColour(lighting);
    glPopMatrix();
}
