/*
 * Sums up a model object by object and turns the sums into the transform that centres and scales
 * it. Each object adds to a box, a list of used vertices and area totals; fit() then derives
 * centre, scale, framed points and the up-axis guess from them. scaleForDrawing and applyFit each
 * carry half of one power of two, so both need the same fit, and the fit must be taken before the
 * vertices are scaled.
 */
#include "inspect/model_fit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "import3ds/unit_scale.h"

namespace {

// The GL keeps its matrices in floats: a model drawn smaller than this share of the fitted
// sphere is scaled as a point would be, not past float's range.
const double largestScale = 1e30;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::vector<Vec3> boxCorners(const double low[3], const double high[3]) {
    std::vector<Vec3> corners;
    // The bits of i pick the sides: i = 5 (binary 101) gives high x, low y, high z.
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vec3{float(i & 1 ? high[0] : low[0]), float(i & 2 ? high[1] : low[1]),
                               float(i & 4 ? high[2] : low[2])});
    return corners;
}

// Measures distance from the origin, not size: a small model lying far out still has large
// coordinates.
double largestCoordinate(const double low[3], const double high[3]) {
    double largest = 0;
    for (int k = 0; k < 3; ++k)
        largest = std::max(largest, std::max(std::fabs(low[k]), std::fabs(high[k])));
    return largest;
}

}  // namespace

void FitAccumulator::addFaceAreas(const MeshObject& object) {
    for (int32_t f = 0; f < object.numFaces; ++f) {
        const int32_t* c = object.faces[f].vertexIndex;
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= object.numVerts || c[1] >= object.numVerts ||
            c[2] >= object.numVerts)
            continue;
        const Vec3 &a = object.verts[c[0]], &b = object.verts[c[1]], &d = object.verts[c[2]];
        double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // Half the length of the edges' cross product is the triangle's area.
        double area = std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
        double centreY = (double(a.y) + b.y + d.y) / 3;
        // One NaN or infinity added here would spoil both sums for every later face.
        if (!std::isfinite(area) || !std::isfinite(centreY)) continue;
        faceArea += area;
        areaTimesY += area * centreY;
    }
}

bool FitAccumulator::showsYUp() const {
    if (box.empty()) return false;
    double size[3];
    box.size(size);
    double across = std::min(size[0], size[2]);
    double low[3], high[3];
    box.corners(low, high);
    // For sizes 100, 5, 80, across is 80 and 5 lies between 0.08 and 8, so the model is flat; it
    // is Y up if the faces' mean height is under 1 above the box's bottom.
    bool flatAlongY = size[1] < across / 10 && size[1] > across / 1000;
    if (flatAlongY && faceArea > 0 && (areaTimesY / faceArea - low[1]) < size[1] / 5) return true;
    double longest = std::max(size[0], std::max(size[1], size[2]));
    double shortest = std::min(size[0], std::min(size[1], size[2]));
    return !anyLocalAxes && shortest > longest / 10 && longest >= 1.6 * shortest;
}

// Each vertex is kept once for its object however many faces use it.
void FitAccumulator::add(const MeshObject& object) {
    box.add(object);
    if (object.verts && object.faces && object.numFaces > 0) {
        anyLocalAxes = anyLocalAxes || object.hasLocalAxes;
        addFaceAreas(object);
    }
    // Past the limit, later objects still count for the box and the areas, but no points are
    // gathered.
    if (tooMany || !object.verts || !object.faces || object.numVerts <= 0) return;
    std::vector<bool> kept(size_t(object.numVerts), false);
    for (int32_t f = 0; f < object.numFaces; ++f) {
        for (int32_t corner : object.faces[f].vertexIndex) {
            if (corner < 0 || corner >= object.numVerts || kept[size_t(corner)]) continue;
            kept[size_t(corner)] = true;
            if (finite(object.verts[corner])) used.push_back(object.verts[corner]);
        }
    }
    if (used.size() > mostFramedPoints) {
        tooMany = true;
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<Vec3>().swap(used);
    }
}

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
    fit.drawnExponent = unitScaleExponent(largestCoordinate(low, high));
    // A single point has radius 0 and keeps scale 1. The cap is divided by the power of two that
    // applyFit multiplies back in, so the factor given to the GL stays within largestScale.
    if (radius > 0 && std::isfinite(radius))
        fit.scale = std::min(fittedRadius / radius, std::ldexp(largestScale, -fit.drawnExponent));
    fit.points = std::make_shared<const std::vector<Vec3>>(used.empty() ? boxCorners(low, high) : used);
    fit.yUpShown = showsYUp();
    return fit;
}

FitAccumulator fitBoxOf(const ModelData& data) {
    FitAccumulator fit;
    // A negative count is taken as 0, and one beyond the vector is cut to its size.
    size_t counted = size_t(data.objectCount < 0 ? 0 : data.objectCount);
    size_t objects = std::min(counted, data.objects.size());
    for (size_t i = 0; i < objects; ++i) fit.add(data.objects[i]);
    return fit;
}

ModelFit fitOf(const ModelData& data) { return fitBoxOf(data).fit(); }

void applyFit(const ModelFit& fit) {
    const int exponent = fit.drawnExponent;
    const double scale = std::ldexp(fit.scale, exponent);
    glScaled(scale, scale, scale);
    // With exponent 10, centre 1024 and vertex 2048, the stored vertex is 2 and the moved centre
    // 1; their difference 1 times scale * 1024 equals scale * (2048 - 1024).
    glTranslated(-std::ldexp(fit.centre[0], -exponent), -std::ldexp(fit.centre[1], -exponent),
                 -std::ldexp(fit.centre[2], -exponent));
    // The scale would otherwise change the normals' length and with it the lighting.
    glEnable(GL_NORMALIZE);
}

void scaleForDrawing(MeshObject& object, const ModelFit& fit) {
    const int exponent = fit.drawnExponent;
    // Nothing records that the division was done, so a second call would divide again.
    if (exponent == 0 || !object.verts) return;
    for (int32_t i = 0; i < object.numVerts; ++i) {
        Vec3& v = object.verts[i];
        v = Vec3{std::ldexp(v.x, -exponent), std::ldexp(v.y, -exponent),
                 std::ldexp(v.z, -exponent)};
    }
}

void scaleForDrawing(ModelData& data, const ModelFit& fit) {
    size_t counted = size_t(data.objectCount < 0 ? 0 : data.objectCount);
    size_t objects = std::min(counted, data.objects.size());
    for (size_t i = 0; i < objects; ++i) scaleForDrawing(data.objects[i], fit);
}
