// How a model of a file opened by name is fitted to the view: centred on the box of the
// vertices its faces use (VertexBox) and scaled so that the sphere around that box has one radius
// whatever the file's size and position.
#pragma once

#include <memory>
#include <vector>

#include "import3ds/model_data.h"
#include "import3ds/vertex_box.h"

// The radius every fitted model's sphere has (the start camera then stands where that sphere
// fills most of the view's narrower side).
const double fittedRadius = 0.9 * 5.0 * 0.38268343236508977;  // 0.9 * 5 * sin(22.5 degrees)

// The model transform of a fit: scale about the origin after moving centre to it.
struct ModelFit {
    double centre[3] = {0, 0, 0};
    double scale = 1;
    // The model is drawn from its vertices divided by 2 to this power (scaleForDrawing), 0 for
    // a model of ordinary size: for one far larger or smaller, the exponent that brings its
    // largest coordinate to unit scale (unitScaleExponent), so that the GL, which works in
    // single precision, sees neither extreme coordinates nor an extreme scale. Centre and
    // scale are in the file's units.
    int drawnExponent = 0;
    // The points the camera frames, in the file's coordinates: the finite vertices that faces
    // use, or the box's eight corners (a model whose faces use no vertex, or one of more than
    // mostFramedPoints vertices); none for a model without vertices.
    std::shared_ptr<const std::vector<Vec3>> points;
    // Whether the model shows that its file has Y up (see FitAccumulator).
    bool yUpShown = false;
};

// The most vertices a fit keeps for the camera to frame.
const size_t mostFramedPoints = size_t(1) << 21;

// Collects the fit object by object, as the objects are read, keeping none of their arrays,
// from the box of the vertices the faces draw (VertexBox); a model without any vertex gives the
// fit that changes nothing.
// A .3ds file does not say which axis is up; the model shows Y up when
// - it lies flat along Y with relief on it, its faces low: a map or a landscape (its Y extent
//   under a tenth of its X and Z extents but over a thousandth of them, and the faces' area on
//   average in the lowest fifth of it), or
// - none of its objects stores its local axes, as files converted from formats that keep Y up
//   come, and its shape has a long and a short side (the longest at least 1.6 times the
//   shortest, which is over a tenth of it): a round or cubic model looks alike either way, and
//   a flat or thin one is taken as it lies.
// Otherwise Z is up, as modellers of .3ds files have it.
class FitAccumulator {
public:
    void add(const MeshObject& object);
    ModelFit fit() const;
    // The model's size along each axis in the file's units (0 for a model without vertices).
    void size(double extent[3]) const { box.size(extent); }

private:
    VertexBox box;
    std::vector<Vec3> used;
    bool tooMany = false;
    bool anyLocalAxes = false;
    double faceArea = 0;
    double areaTimesY = 0;  // the faces' area times their centres' Y, summed
    void addFaceAreas(const MeshObject& object);
    bool showsYUp() const;
};

// The box of the objects the model data counts, for their fit and their size.
FitAccumulator fitBoxOf(const ModelData& data);
// The fit of the objects the model data counts.
ModelFit fitOf(const ModelData& data);
// The fit as a modelview transform for the vertices as scaleForDrawing leaves them, with
// normals renormalised.
void applyFit(const ModelFit& fit);
// The object's vertices, or those of every object the model data counts, as the fit draws
// them: multiplied in place by the power of two of drawnExponent, once, for a model that is
// drawn fitted. Nothing changes for a model of ordinary size.
void scaleForDrawing(MeshObject& object, const ModelFit& fit);
void scaleForDrawing(ModelData& data, const ModelFit& fit);
