#include "inspect/file_model_drawing.h"

#include "inspect/model_fit.h"
#include "model/model.h"
#include "view/frame_setup.h"

void placeFileModel(const Camera& camera, bool yUp, const ModelFit* fit) {
    placeModel(camera, !yUp);
    if (fit) applyFit(*fit);
}

void drawFileModel(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool wireframe) {
    placeFileModel(camera, yUp, fit);
    if (!model) return;
    if (wireframe)
        model->drawWireframe();
    else
        model->drawSolid();
}
