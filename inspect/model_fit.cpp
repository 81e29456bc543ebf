#include "inspect/model_fit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The GL keeps its matrices in floats: a model smaller than this share of the fitted sphere
// (below float's normal range) is scaled as a point would be, not past float's range.
const double largestScale = 1e30;

}  // namespace

ModelFit FitAccumulator::fit() const {
    ModelFit fit;
    if (box.empty()) return fit;
    double low[3], high[3];
    box.corners(low, high);
    double squared = 0;
    for (int k = 0; k < 3; ++k) {
        fit.centre[k] = low[k] / 2 + high[k] / 2;
        double side = high[k] - low[k];
        squared += side * side;
    }
    double radius = std::sqrt(squared) / 2;
    if (radius > 0 && std::isfinite(radius))
        fit.scale = std::min(fittedRadius / radius, largestScale);
    return fit;
}

FitAccumulator fitBoxOf(const ModelData& data) {
    FitAccumulator fit;
    size_t counted = size_t(data.objectCount < 0 ? 0 : data.objectCount);
    size_t objects = std::min(counted, data.objects.size());
    for (size_t i = 0; i < objects; ++i) fit.add(data.objects[i]);
    return fit;
}

ModelFit fitOf(const ModelData& data) { return fitBoxOf(data).fit(); }

void applyFit(const ModelFit& fit) {
    glScaled(fit.scale, fit.scale, fit.scale);
    glTranslated(-fit.centre[0], -fit.centre[1], -fit.centre[2]);
    glEnable(GL_NORMALIZE);
}
