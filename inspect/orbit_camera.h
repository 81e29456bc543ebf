// The camera of files opened by name: a centre of turning and the eye's distance, azimuth and
// elevation around it, in the world the fitted model stands in (its centre at the origin, its
// sphere of fittedRadius, its up axis along +Y). Input only changes these numbers; one call
// turns them into the projection and the view.
#pragma once

#include "import3ds/model_data.h"
#include "inspect/model_fit.h"
#include "options/background.h"

class Camera;

// World-space point; doubles, so that zooming far in keeps its precision.
struct Point3 {
    double x = 0, y = 0, z = 0;
};

class OrbitCamera {
public:
    // The elevation stops this far short of straight up and straight down (radians).
    static constexpr double elevationLimit = 89.5 * 3.14159265358979323846 / 180.0;

    // The model that the start view and Home frame: the points of its fit, turned to its up
    // axis as the model is drawn. Without one (null) they frame the fitted sphere.
    void showModel(const ModelFit* fit, bool yUp);
    // The start view of a width x height view: from the front, to the right and above, the
    // whole model framed.
    void reset(int width, int height);
    // The whole model from the current direction and projection: the eye where the projection
    // of the model's points fills the view's binding side (the one they fill first) but for a
    // margin, and their drawn box centred. The centre of turning goes on the view's axis as
    // deep as the model's centre, so that turning keeps what is in the middle there.
    void frameModel(int width, int height);
    // Turns the eye about the up axis and in elevation (radians; the elevation is clamped).
    void turn(double azimuthStep, double elevationStep);
    // Looks from the given direction: azimuth 0 is the front, elevation pi/2 straight down.
    void lookFrom(double newAzimuth, double newElevation);
    // Moves the centre of turning with the view by a fraction of the view's height (x right,
    // y up on the screen).
    void pan(double rightShare, double upShare);
    // The distance times factor, toward (factor below 1) or away from the point, which stays
    // where it is in the view; null: the centre of turning.
    void zoom(double factor, const Point3* toward);
    // Turns to look at the point from where the eye is: it becomes the centre of turning.
    void turnAbout(const Point3& point);

    Point3 eye() const;
    // The projection (perspective, or orthographic of the same size at the centre of
    // turning) with near and far planes that hold the whole model, then the view loaded into
    // the modelview matrix.
    void load(int width, int height) const;
    // The fly camera that sees what this one sees; and back, keeping its eye and direction.
    void toFly(Camera& camera) const;
    void fromFly(const Camera& camera);

    Point3 centre;
    double distance = 5;
    double azimuth = 0;
    double elevation = 0;
    bool orthographic = false;

private:
    ModelFit model;
    bool modelYUp = false;
};

// The share of the view's binding side that a framed model fills.
const double framedShare = 0.9;

// The vertical field of view of files opened by name, as the demo's (degrees).
const double fileFieldOfView = 45.0;
// The distance at which the fitted model's sphere fills most of a width x height view's
// narrower side.
double fittingDistance(int width, int height);
// A projection for an eye at eyeToModel from the model's centre, looking at a point
// targetDistance away: the planes hold the whole model, and the near plane stays as far out as
// that allows, so the depth buffer keeps its precision.
void loadFileProjection(int width, int height, double eyeToModel, double targetDistance,
                        bool orthographic);

// The first frame of a file opened by name up to its model, in a width x height view: the
// background, the start view's projection and view framing the model of the fit (null: the
// fitted sphere) turned to its up axis, and the fly camera at its eye (where the headlight
// stands).
void beginStartView(int width, int height, const Background& background, Camera& camera,
                    const ModelFit* fit, bool yUp);
