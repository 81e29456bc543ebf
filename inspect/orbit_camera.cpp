#include "inspect/orbit_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "inspect/background_drawing.h"
#include "inspect/model_fit.h"
#include "view/camera.h"

namespace {

const double pi = 3.14159265358979323846;
const double halfFieldOfView = fileFieldOfView / 2 * pi / 180;
// Share of the fitted sphere's angle that the start view fills.
const double filledShare = 0.9;
// The start direction toward the eye: (1, -1, 0.75) in a file's coordinates with Z up, which
// is (1, 0.75, 1) in the world the model is turned into (front is +Z there); high enough that
// a framed box, seen from close by, shows its top.
const double startAzimuth = pi / 4;
const double startElevation = std::atan(0.75 / std::sqrt(2.0));
// The model's sphere with a margin, for the near and far planes.
const double modelReach = fittedRadius * 1.05;
// Closest and farthest the eye may come to the centre of turning.
const double closest = fittedRadius * 1e-4;
const double farthest = fittedRadius * 1e4;
// The fitted model's centre: the centre of its box.
const Point3 modelCentre;

double length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

Point3 difference(const Point3& a, const Point3& b) {
    return Point3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// The unit vector from the centre of turning toward the eye.
Point3 towardEye(double azimuth, double elevation) {
    return Point3{std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                  std::cos(elevation) * std::cos(azimuth)};
}

// The view's right and up directions for an eye looking along -towardEye.
Point3 rightOf(double azimuth) { return Point3{std::cos(azimuth), 0, -std::sin(azimuth)}; }

Point3 upOf(double azimuth, double elevation) {
    return Point3{-std::sin(elevation) * std::sin(azimuth), std::cos(elevation),
                  -std::sin(elevation) * std::cos(azimuth)};
}

Vec3 vec3(double x, double y, double z) { return Vec3{float(x), float(y), float(z)}; }

// The model's point as the fitted, turned model places it in the world.
Point3 worldPoint(const ModelFit& fit, bool yUp, const Vec3& p) {
    double x = (p.x - fit.centre[0]) * fit.scale, y = (p.y - fit.centre[1]) * fit.scale,
           z = (p.z - fit.centre[2]) * fit.scale;
    return yUp ? Point3{x, y, z} : Point3{x, z, -y};
}

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The points in the view's frame: across (right), up, and depth along the view.
struct ViewPoint {
    double across, up, depth;
};

// Where along the view's axis the eye stands and how far it is off the centre across it, for
// one of the view's two directions: the eye that sees every point within the half-angle whose
// tangent is `spread`, as close as that allows, the two outermost points touching the edges.
struct AxisFit {
    double offset, depth;
};

AxisFit fitAlong(const std::vector<ViewPoint>& points, double ViewPoint::*axis, double spread) {
    double low = -HUGE_VAL, high = HUGE_VAL;
    for (const ViewPoint& p : points) {
        low = std::max(low, p.*axis - spread * p.depth);
        high = std::min(high, p.*axis + spread * p.depth);
    }
    return AxisFit{(low + high) / 2, (high - low) / (2 * spread)};
}

// A point of the plane of one view axis (value) and depth.
struct AxisPoint {
    double value, depth;
};

double cross(const AxisPoint& origin, const AxisPoint& a, const AxisPoint& b) {
    return (a.value - origin.value) * (b.depth - origin.depth) -
           (a.depth - origin.depth) * (b.value - origin.value);
}

// The points that may be outermost in the projection along the axis from an eye before them
// all: those not inside the octagon of the points outermost in the plane of value and depth in
// eight directions. An eye's projection is a ratio of value and depth, which takes its largest
// and smallest values over a set of points at the corners of their convex hull; so the points
// kept give the same outermost projections as all of them. A point within a hair of the
// octagon's border is kept.
std::vector<ViewPoint> outerPoints(const std::vector<ViewPoint>& points, double ViewPoint::*axis) {
    if (points.size() < 64) return points;
    const double directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    AxisPoint corners[8];
    double reach[8];
    for (int d = 0; d < 8; ++d) reach[d] = -HUGE_VAL;
    double extent = 0;
    for (const ViewPoint& p : points) {
        AxisPoint q{p.*axis, p.depth};
        extent = std::max(extent, std::max(std::fabs(q.value), std::fabs(q.depth)));
        for (int d = 0; d < 8; ++d) {
            double along = directions[d][0] * q.value + directions[d][1] * q.depth;
            if (along > reach[d]) reach[d] = along, corners[d] = q;
        }
    }
    const double hair = 1e-9 * extent * extent;
    std::vector<ViewPoint> kept;
    for (const ViewPoint& p : points) {
        AxisPoint q{p.*axis, p.depth};
        bool inside = true;
        for (int d = 0; d < 8 && inside; ++d) {
            const AxisPoint& from = corners[d];
            const AxisPoint& to = corners[(d + 1) % 8];
            if (from.value == to.value && from.depth == to.depth) continue;
            inside = cross(from, to, q) > hair;
        }
        if (!inside) kept.push_back(p);
    }
    return kept;
}

// The offset across that centres the points' projection from an eye at the given depth.
double centredOffset(const std::vector<ViewPoint>& allPoints, double ViewPoint::*axis, double eyeDepth) {
    const std::vector<ViewPoint> points = outerPoints(allPoints, axis);
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const ViewPoint& p : points) {
        low = std::min(low, p.*axis);
        high = std::max(high, p.*axis);
    }
    // The farther side's projection shrinks as the offset moves toward it; 24 halvings leave
    // the offset within a sixteen millionth of the model's width.
    for (int step = 0; step < 24; ++step) {
        double offset = (low + high) / 2, leftmost = HUGE_VAL, rightmost = -HUGE_VAL;
        for (const ViewPoint& p : points) {
            double seen = (p.*axis - offset) / (p.depth - eyeDepth);
            leftmost = std::min(leftmost, seen);
            rightmost = std::max(rightmost, seen);
        }
        if (rightmost + leftmost > 0)
            low = offset;
        else
            high = offset;
    }
    return (low + high) / 2;
}

// The eye of a perspective view whose half-angles have the given tangents: as close as every
// point allows, centred across the side the points fill first and then along the other.
ViewPoint perspectiveEye(const std::vector<ViewPoint>& points, double spreadAcross, double spreadUp) {
    AxisFit across = fitAlong(points, &ViewPoint::across, spreadAcross);
    AxisFit upward = fitAlong(points, &ViewPoint::up, spreadUp);
    ViewPoint eye{across.offset, upward.offset, std::min(across.depth, upward.depth)};
    if (across.depth > eye.depth) eye.across = centredOffset(points, &ViewPoint::across, eye.depth);
    if (upward.depth > eye.depth) eye.up = centredOffset(points, &ViewPoint::up, eye.depth);
    return eye;
}

// The eye of an orthographic view as tall as the view at the model's centre with the half-angle
// whose tangent is spreadUp: the points' extent centred, filling the side they fill first.
ViewPoint orthographicEye(const std::vector<ViewPoint>& points, double aspect, double spreadUp) {
    double lowAcross = HUGE_VAL, highAcross = -HUGE_VAL, lowUp = HUGE_VAL, highUp = -HUGE_VAL;
    for (const ViewPoint& p : points) {
        lowAcross = std::min(lowAcross, p.across), highAcross = std::max(highAcross, p.across);
        lowUp = std::min(lowUp, p.up), highUp = std::max(highUp, p.up);
    }
    double halfHeight = std::max((highUp - lowUp) / 2, (highAcross - lowAcross) / 2 / aspect);
    return ViewPoint{(lowAcross + highAcross) / 2, (lowUp + highUp) / 2, -halfHeight / spreadUp};
}

double halfNarrowerAngle(int width, int height) {
    double aspect = double(std::max(width, 1)) / double(std::max(height, 1));
    double halfWidthAngle = std::atan(std::tan(halfFieldOfView) * aspect);
    return std::min(halfFieldOfView, halfWidthAngle);
}

}  // namespace

double fittingDistance(int width, int height) {
    return fittedRadius / (filledShare * std::sin(halfNarrowerAngle(width, height)));
}

void loadFileProjection(int width, int height, double eyeToModel, double targetDistance,
                        bool orthographic) {
    if (height <= 0) height = 1;
    if (width <= 0) width = 1;
    double aspect = double(width) / double(height);
    double far = eyeToModel + modelReach;
    double near = eyeToModel - modelReach;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (orthographic) {
        double top = targetDistance * std::tan(halfFieldOfView);
        glOrtho(-top * aspect, top * aspect, -top, top, near, far);
    } else {
        // Inside the model's sphere: as far out as still shows what is near the eye, and never
        // at the eye itself (a fly camera can stand at the model's centre).
        near = std::max(near, std::min(far / 1000, targetDistance / 2));
        near = std::max(near, far * 1e-5);
        gluPerspective(fileFieldOfView, aspect, near, far);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void OrbitCamera::showModel(const ModelFit* fit, bool yUp) {
    model = fit ? *fit : ModelFit();
    modelYUp = yUp;
}

void OrbitCamera::reset(int width, int height) {
    azimuth = startAzimuth;
    elevation = startElevation;
    frameModel(width, height);
}

void OrbitCamera::frameModel(int width, int height) {
    centre = Point3();
    distance = fittingDistance(width, height);
    if (!model.points || model.points->empty()) return;
    Point3 right = rightOf(azimuth), up = upOf(azimuth, elevation), back = towardEye(azimuth, elevation);
    std::vector<ViewPoint> points;
    points.reserve(model.points->size());
    for (const Vec3& p : *model.points) {
        Point3 w = worldPoint(model, modelYUp, p);
        points.push_back(ViewPoint{dot(w, right), dot(w, up), -dot(w, back)});
    }
    double aspect = double(std::max(width, 1)) / double(std::max(height, 1));
    double spreadUp = framedShare * std::tan(halfFieldOfView);
    ViewPoint eye = orthographic ? orthographicEye(points, aspect, spreadUp)
                                 : perspectiveEye(points, spreadUp * aspect, spreadUp);
    double newDistance = -eye.depth;
    if (!(newDistance > closest) || !std::isfinite(newDistance) || !std::isfinite(eye.across) ||
        !std::isfinite(eye.up))
        return;
    distance = std::min(newDistance, farthest);
    centre = Point3{right.x * eye.across + up.x * eye.up, right.y * eye.across + up.y * eye.up,
                    right.z * eye.across + up.z * eye.up};
}

void OrbitCamera::turn(double azimuthStep, double elevationStep) {
    lookFrom(azimuth + azimuthStep, elevation + elevationStep);
}

void OrbitCamera::lookFrom(double newAzimuth, double newElevation) {
    if (!std::isfinite(newAzimuth) || !std::isfinite(newElevation)) return;
    azimuth = std::remainder(newAzimuth, 2 * pi);
    elevation = std::max(-elevationLimit, std::min(elevationLimit, newElevation));
}

void OrbitCamera::pan(double rightShare, double upShare) {
    double height = 2 * distance * std::tan(halfFieldOfView);
    Point3 right = rightOf(azimuth), up = upOf(azimuth, elevation);
    centre.x -= (right.x * rightShare + up.x * upShare) * height;
    centre.y -= (right.y * rightShare + up.y * upShare) * height;
    centre.z -= (right.z * rightShare + up.z * upShare) * height;
}

void OrbitCamera::zoom(double factor, const Point3* toward) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    factor = std::max(closest / distance, std::min(farthest / distance, factor));
    if (toward) {
        // Scaling the eye and the centre about the point keeps the point where it is seen.
        centre.x = toward->x + (centre.x - toward->x) * factor;
        centre.y = toward->y + (centre.y - toward->y) * factor;
        centre.z = toward->z + (centre.z - toward->z) * factor;
    }
    distance *= factor;
}

void OrbitCamera::turnAbout(const Point3& point) {
    Point3 from = difference(eye(), point);
    double newDistance = length(from);
    if (!(newDistance > closest) || !std::isfinite(newDistance)) return;
    centre = point;
    distance = newDistance;
    double rise = std::max(-1.0, std::min(1.0, from.y / newDistance));
    lookFrom(std::atan2(from.x, from.z), std::asin(rise));
}

Point3 OrbitCamera::eye() const {
    Point3 direction = towardEye(azimuth, elevation);
    return Point3{centre.x + direction.x * distance, centre.y + direction.y * distance,
                  centre.z + direction.z * distance};
}

// The planes hold the model about its centre's depth along the view (the centre of turning may
// stand off the line from the eye to the model's centre).
void OrbitCamera::load(int width, int height) const {
    Point3 from = eye();
    double depth = -dot(difference(modelCentre, from), towardEye(azimuth, elevation));
    loadFileProjection(width, height, depth > 0 ? depth : length(from), distance, orthographic);
    gluLookAt(from.x, from.y, from.z, centre.x, centre.y, centre.z, 0, 1, 0);
}

void OrbitCamera::toFly(Camera& camera) const {
    Point3 from = eye();
    Point3 back = towardEye(azimuth, elevation);
    camera.position = vec3(from.x, from.y, from.z);
    camera.view = vec3(-back.x, -back.y, -back.z);
    Point3 right = rightOf(azimuth), up = upOf(azimuth, elevation);
    camera.right = vec3(right.x, right.y, right.z);
    camera.up = vec3(up.x, up.y, up.z);
}

// The centre of turning goes in front of the eye as deep as the model's centre lies in the
// view, so that turning swings the model about itself; at least the fitted sphere's radius
// ahead when the model's centre is near or behind the eye.
void OrbitCamera::fromFly(const Camera& camera) {
    Vec3 view = camera.view;
    Camera::normalize(view);
    if (view.x == 0 && view.y == 0 && view.z == 0) return;
    lookFrom(std::atan2(-view.x, -view.z), std::asin(std::max(-1.0f, std::min(1.0f, -view.y))));
    Point3 back = towardEye(azimuth, elevation);
    Point3 eye{camera.position.x, camera.position.y, camera.position.z};
    double modelDepth = -(modelCentre.x - eye.x) * back.x - (modelCentre.y - eye.y) * back.y -
                        (modelCentre.z - eye.z) * back.z;
    if (std::isfinite(modelDepth)) distance = std::min(farthest, std::max(fittedRadius, modelDepth));
    centre = Point3{eye.x - back.x * distance, eye.y - back.y * distance, eye.z - back.z * distance};
}

void beginStartView(int width, int height, const Background& background, Camera& camera,
                    const ModelFit* fit, bool yUp) {
    clearToBackground(background);
    OrbitCamera start;
    start.showModel(fit, yUp);
    start.reset(width, height);
    start.load(width, height);
    start.toFly(camera);
}
