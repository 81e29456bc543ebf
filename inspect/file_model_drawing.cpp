#include "inspect/file_model_drawing.h"

#include "inspect/model_fit.h"
#include "model/model.h"
#include "view/frame_setup.h"

void drawFileModel(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool wireframe) {
    placeModel(camera, !yUp);
    if (fit) applyFit(*fit);
    if (!model) return;
    if (wireframe)
        model->drawWireframe();
    else
        model->drawSolid();
}
