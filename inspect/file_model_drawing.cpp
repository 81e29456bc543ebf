/*
 * Places a model by camera, up axis and optional fit, then draws it solid or as wire frame from
 * that same placement.
 */
#include "inspect/file_model_drawing.h"

#include "inspect/model_fit.h"
#include "model/model.h"
#include "view/frame_input.h"
#include "view/frame_setup.h"

void placeFileModel(const Camera& camera, bool yUp, const ModelFit* fit, const FrameInput& input) {
    placeModel(camera, !yUp, input);
    if (fit) applyFit(*fit);
}

void drawFileModel(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool wireframe, const FrameInput& input) {
    placeFileModel(camera, yUp, fit, input);
    // Checked after placing, so the placement is made even without a model.
    if (!model) return;
    if (wireframe)
        model->drawWireframe();
    else
        model->drawSolid();
}
