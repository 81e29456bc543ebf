#include "inspect/file_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "inspect/model_fit.h"
#include "state/globals.h"
#include "view/camera.h"
#include "view/frame_input.h"

namespace {

const double pi = 3.14159265358979323846;
// Turning by the arrows (radians per second) and by dragging (radians per pixel).
const double keyTurnSpeed = pi / 2;
const double dragTurn = 0.008;
// Page Up and Page Down halve or double the distance each second; a wheel notch and a right
// drag of one pixel change it by these factors.
const double keyZoomPerSecond = 2.0;
const double notchZoom = 0.8;
const double dragZoomPerPixel = 1.01;
// Shift slows the keys as it slows the fly camera: to one fifth.
const double slowShare = 0.2;
// A frame longer than this (a stall) turns no more than this.
const double longestStep = 0.25;
// At full speed the fly camera crosses the fitted model's box, corner to corner, in this time.
const double secondsToCrossModel = 3;

double distanceOf(const Vec3& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// Win32's cursor counter may stand anywhere (each teardown shows the cursor once more than the
// window hid it): the cursor is turned until it is shown, or hidden, counting the steps, which
// are undone in the end. At most a few dozen steps, whatever the counter says.
const int mostCursorSteps = 64;

int turnCursorUntil(bool shown) {
    int steps = 0;
    while (steps < mostCursorSteps && (ShowCursor(shown ? TRUE : FALSE) >= 0) != shown) ++steps;
    return steps + 1;
}

void undoCursorSteps(int steps, bool wereShowing) {
    for (int i = 0; i < steps; ++i) ShowCursor(wereShowing ? FALSE : TRUE);
}

}  // namespace

FileCamera::FileCamera(Camera& flyCamera) : flyCamera(flyCamera) {
    shownSteps = turnCursorUntil(true);
    flyCamera.moveShare = float(flyingSpeed() / flyUnitsPerSecond);
}

double flyingSpeed() { return 2 * fittedRadius / secondsToCrossModel; }

FileCamera::~FileCamera() {
    if (flying_) undoCursorSteps(hiddenSteps, false);
    undoCursorSteps(shownSteps, true);
}

void FileCamera::showModel(const ModelFit* fit, bool yUp, int width, int height) {
    const void* points = fit ? fit->points.get() : nullptr;
    if (points == shownPoints && yUp == shownYUp) return;
    shownPoints = points;
    shownYUp = yUp;
    orbit.showModel(fit, yUp);
    if (!started) return;
    orbit.frameModel(width, height);
    if (flying_) orbit.toFly(flyCamera);
}

void FileCamera::update(float fps, int width, int height, FrameInput& input) {
    if (!started) {
        orbit.reset(width, height);
        lastX = input.pointerX();
        lastY = input.pointerY();
        started = true;
    }
    if (input.consume('F')) switchCamera();
    double seconds = std::isfinite(fps) && fps > 0 ? 1.0 / fps : 0;
    if (seconds > longestStep) seconds = longestStep;
    if (flying_)
        updateFly(fps, width, height, input);
    else
        updateOrbit(seconds, width, height, input);
    if (pointerActionPending(input)) keepView();
}

// The cursor is the fly camera's while it flies: hidden, and put back to the centre.
void FileCamera::switchCamera() {
    if (flying_) {
        orbit.fromFly(flyCamera);
        undoCursorSteps(hiddenSteps, false);
    } else {
        orbit.toFly(flyCamera);
        hiddenSteps = turnCursorUntil(false);
        SetCursorPos(Settings.width / 2, Settings.height / 2);
    }
    flying_ = !flying_;
}

void FileCamera::updateFly(float fps, int width, int height, FrameInput& input) {
    input.takePointerActions();
    if (input.consume('R')) {
        orbit.reset(width, height);
        orbit.toFly(flyCamera);
    }
    double fromModel = distanceOf(flyCamera.position);
    loadFileProjection(width, height, fromModel, fromModel, false);
    flyCamera.update(fps, input);
}

void FileCamera::updateOrbit(double seconds, int width, int height, FrameInput& input) {
    orbitKeys(seconds, width, height, input);
    orbitDrag(height, input);
    orbit.load(width, height);
    orbit.toFly(flyCamera);
}

void FileCamera::orbitKeys(double seconds, int width, int height, FrameInput& input) {
    bool opposite = input.down(VK_CONTROL);
    if (input.consume('R') | input.consume(VK_NUMPAD0)) {
        orbit.orthographic = false;
        orbit.reset(width, height);
    }
    // Each view from a side, and each projection, frames the whole model.
    if (input.consume(VK_NUMPAD1) | input.consume(frontViewKey)) {
        orbit.lookFrom(opposite ? pi : 0, 0);
        orbit.frameModel(width, height);
    }
    if (input.consume(VK_NUMPAD3) | input.consume(rightViewKey)) {
        orbit.lookFrom(opposite ? -pi / 2 : pi / 2, 0);
        orbit.frameModel(width, height);
    }
    if (input.consume(VK_NUMPAD7) | input.consume(topViewKey)) {
        orbit.lookFrom(0, opposite ? -OrbitCamera::elevationLimit : OrbitCamera::elevationLimit);
        orbit.frameModel(width, height);
    }
    if (input.consume(VK_NUMPAD5) | input.consume(projectionKey)) {
        orbit.orthographic = !orbit.orthographic;
        orbit.frameModel(width, height);
    }
    if (input.consume(VK_HOME)) orbit.frameModel(width, height);

    double step = seconds * (input.down(VK_SHIFT) ? slowShare : 1.0);
    double turn = keyTurnSpeed * step;
    if (input.down(VK_RIGHT)) orbit.turn(turn, 0);
    else if (input.down(VK_LEFT)) orbit.turn(-turn, 0);
    if (input.down(VK_UP)) orbit.turn(0, turn);
    else if (input.down(VK_DOWN)) orbit.turn(0, -turn);
    if (input.down(VK_PRIOR)) orbit.zoom(std::pow(keyZoomPerSecond, -step), nullptr);
    else if (input.down(VK_NEXT)) orbit.zoom(std::pow(keyZoomPerSecond, step), nullptr);
}

// Left drag turns, middle or Shift+left drag pans, right drag zooms; by the pixels the cursor
// moved since the last frame, whatever the frame rate.
void FileCamera::orbitDrag(int height, const FrameInput& input) {
    int dx = input.pointerX() - lastX, dy = input.pointerY() - lastY;
    lastX = input.pointerX();
    lastY = input.pointerY();
    bool left = input.down(VK_LBUTTON), middle = input.down(VK_MBUTTON);
    bool right = input.down(VK_RBUTTON);
    // A button pressed since the last frame starts its drag where it was pressed.
    if (!dragging) dx = dy = 0;
    dragging = left || middle || right;
    if (dx == 0 && dy == 0) return;
    double viewHeight = height > 0 ? height : 1;
    if (middle || (left && input.down(VK_SHIFT)))
        orbit.pan(dx / viewHeight, -dy / viewHeight);
    else if (left)
        orbit.turn(-dx * dragTurn, dy * dragTurn);
    else if (right)
        orbit.zoom(std::pow(dragZoomPerPixel, dy), nullptr);
}

bool FileCamera::pointerActionPending(const FrameInput& input) const {
    return !flying_ && (input.wheel() != 0 || input.middleClicks() != 0);
}

void FileCamera::keepView() {
    glGetDoublev(GL_MODELVIEW_MATRIX, viewMatrix);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
    glGetIntegerv(GL_VIEWPORT, viewport);
}

// The depth buffer under the cursor, taken back through the view into the world.
bool FileCamera::pointUnderCursor(const FrameInput& input, Point3& point) const {
    int x = input.pointerX(), y = viewport[3] - 1 - input.pointerY();
    if (x < 0 || y < 0 || x >= viewport[2] || y >= viewport[3]) return false;
    GLfloat depth = 1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (!(depth < 1.0f)) return false;
    GLdouble px = 0, py = 0, pz = 0;
    if (!gluUnProject(x + 0.5, y + 0.5, depth, viewMatrix, projectionMatrix, viewport, &px, &py,
                      &pz))
        return false;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz)) return false;
    point = Point3{px, py, pz};
    return true;
}

void FileCamera::afterDraw(FrameInput& input) {
    if (!pointerActionPending(input)) return;
    Point3 point;
    bool onModel = pointUnderCursor(input, point);
    if (input.wheel() != 0) {
        double notches = double(input.wheel()) / WHEEL_DELTA;
        orbit.zoom(std::pow(notchZoom, notches), onModel ? &point : nullptr);
    }
    if (input.middleClicks() > 0 && onModel) orbit.turnAbout(point);
    input.takePointerActions();
}
