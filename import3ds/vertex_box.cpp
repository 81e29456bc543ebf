/*
 * Keeps two boxes growing across calls, one over an object's finite vertices and one over those
 * its in-range face corners name. Readers pick between them when asked, so objects may come in any
 * order.
 */
#include "import3ds/vertex_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool cornerInRange(int32_t corner, const MeshObject& object) {
    return corner >= 0 && corner < object.numVerts;
}

}  // namespace

void VertexBox::Box::add(const Vec3& point) {
    if (!finite(point)) return;
    const double xyz[3] = {point.x, point.y, point.z};
    for (int k = 0; k < 3; ++k) {
        // The first point sets both bounds outright; starting from the zeros would stretch points
        // at 5 and 8 to a span of 0 to 8.
        low[k] = any ? std::min(low[k], xyz[k]) : xyz[k];
        high[k] = any ? std::max(high[k], xyz[k]) : xyz[k];
    }
    any = true;
}

// A vertex is counted once however many faces use it.
void VertexBox::add(const MeshObject& object) {
    if (!object.verts || object.numVerts <= 0) return;
    for (int32_t v = 0; v < object.numVerts; ++v) every.add(object.verts[v]);
    if (!object.faces || object.numFaces <= 0) return;
    std::vector<bool> counted(size_t(object.numVerts), false);
    for (int32_t f = 0; f < object.numFaces; ++f) {
        for (int32_t corner : object.faces[f].vertexIndex) {
            // The range test comes first because it guards the index into the flags.
            if (!cornerInRange(corner, object) || counted[size_t(corner)]) continue;
            counted[size_t(corner)] = true;
            used.add(object.verts[corner]);
        }
    }
}

void VertexBox::corners(double low[3], double high[3]) const {
    const Box& box = counted();
    for (int k = 0; k < 3; ++k) {
        low[k] = box.low[k];
        high[k] = box.high[k];
    }
}

void VertexBox::size(double extent[3]) const {
    const Box& box = counted();
    // In double, the difference of two finite floats cannot overflow.
    for (int k = 0; k < 3; ++k) extent[k] = box.high[k] - box.low[k];
}
