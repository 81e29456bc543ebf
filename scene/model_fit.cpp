/*
 * Finds the centre and scale that bring a model to a sphere of fittedRadius around the origin.
 * Objects are added first, growing one box over all their vertices and one over those their faces
 * use; fit and size then read the box that counted picks. applyFit puts the result into the
 * current GL matrix.
 */
#include "scene/model_fit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The GL keeps its matrices in floats: a model smaller than this share of the fitted sphere
// (below float's normal range) is scaled as a point would be, not past float's range.
const double largestScale = 1e30;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool cornerInRange(int32_t corner, const MeshObject& object) {
    return corner >= 0 && corner < object.numVerts;
}

}  // namespace

// A point with one infinite or NaN coordinate is dropped whole, since an infinite side would leave
// no usable radius. The first point kept seeds both bounds, so any is set only after all three
// axes.
void FitAccumulator::Box::add(const Vec3& point) {
    if (!finite(point)) return;
    const double xyz[3] = {point.x, point.y, point.z};
    for (int k = 0; k < 3; ++k) {
        low[k] = any ? std::min(low[k], xyz[k]) : xyz[k];
        high[k] = any ? std::max(high[k], xyz[k]) : xyz[k];
    }
    any = true;
}

// A vertex is counted once however many faces use it.
void FitAccumulator::add(const MeshObject& object) {
    if (!object.verts || object.numVerts <= 0) return;
    for (int32_t v = 0; v < object.numVerts; ++v) every.add(object.verts[v]);
    if (!object.faces || object.numFaces <= 0) return;
    std::vector<bool> counted(size_t(object.numVerts), false);
    for (int32_t f = 0; f < object.numFaces; ++f) {
        for (int32_t corner : object.faces[f].vertexIndex) {
            if (!cornerInRange(corner, object) || counted[size_t(corner)]) continue;
            counted[size_t(corner)] = true;
            used.add(object.verts[corner]);
        }
    }
}

// The radius is half the box's diagonal: sides 2, 4 and 4 give 36, so radius 3 and scale
// fittedRadius / 3. A single point has radius 0 and keeps the default scale.
ModelFit FitAccumulator::fit() const {
    ModelFit fit;
    const Box& box = counted();
    if (!box.any) return fit;
    double squared = 0;
    for (int k = 0; k < 3; ++k) {
        fit.centre[k] = box.low[k] / 2 + box.high[k] / 2;
        double side = box.high[k] - box.low[k];
        squared += side * side;
    }
    double radius = std::sqrt(squared) / 2;
    if (radius > 0 && std::isfinite(radius)) fit.scale = std::min(fittedRadius / radius, largestScale);
    return fit;
}

void FitAccumulator::size(double extent[3]) const {
    const Box& box = counted();
    for (int k = 0; k < 3; ++k) extent[k] = box.any ? box.high[k] - box.low[k] : 0;
}

ModelFit fitOf(const ModelData& data) {
    FitAccumulator fit;
    size_t counted = size_t(data.objectCount < 0 ? 0 : data.objectCount);
    size_t objects = std::min(counted, data.objects.size());
    for (size_t i = 0; i < objects; ++i) fit.add(data.objects[i]);
    return fit.fit();
}

// GL applies the last call to a vertex first, so the centre moves to the origin before scaling:
// with centre 10 and scale 0.5, 12 becomes 1. Scaling also changes the length of normals, which
// GL_NORMALIZE restores for lighting.
void applyFit(const ModelFit& fit) {
    glScaled(fit.scale, fit.scale, fit.scale);
    glTranslated(-fit.centre[0], -fit.centre[1], -fit.centre[2]);
    glEnable(GL_NORMALIZE);
}
