/*
 * Turns keys and mouse movement into an eye position and three directions, then into the view
 * matrix. In update a reset comes first, then the flight along the directions the previous frame
 * left, then the turn, and look loads the result. The yaw turns view and right together and up is
 * derived from those two, so right stays horizontal and the camera does not roll.
 */
#include "view/camera.h"

#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "state/globals.h"
#include "view/frame_input.h"

namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    Vec3 c;
    c.x = a.y * b.z - a.z * b.y;
    c.y = a.z * b.x - a.x * b.z;
    c.z = a.x * b.y - a.y * b.x;
    return c;
}

Vec3 vec3(float x, float y, float z) {
    Vec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Turns the horizontal components of v about the world Y axis (c = cos, s = sin of the angle).
void yawAboutVertical(Vec3& v, float c, float s) {
    float x = v.x;
    float z = v.z;
    v.x = c * x + s * z;
    v.z = c * z - s * x;
}

float horizontalLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

const float normalSpeed = flyUnitsPerSecond;
const float slowSpeed = flyUnitsPerSecond / 5;  // with Shift held
const float mouseTurn = 0.005f;  // yaw or pitch tangent per pixel
const float keyTurn = 0.1f;      // times the speed

}  // namespace

Camera::Camera() {
    reset();
    // update measures the mouse from the centre, so starting there keeps the first frame from
    // jumping.
    SetCursorPos(Settings.width / 2, Settings.height / 2);
}

Camera::Camera(AwayFromCursor) { reset(); }

void Camera::reset() {
    position = vec3(0, 0, 5);
    view = vec3(0, 0, -1);
    up = vec3(0, 1, 0);
    right = vec3(1, 0, 0);
}

void Camera::normalize(Vec3& vector) {
    float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    // Dividing by a zero length would fill the vector with NaN.
    if (length == 0) {
        vector = Vec3();
        return;
    }
    vector.x /= length;
    vector.y /= length;
    vector.z /= length;
}

void Camera::look() {
    // gluLookAt multiplies the current matrix, so without this the views of successive frames
    // would pile up.
    glLoadIdentity();
    gluLookAt(position.x, position.y, position.z, position.x + view.x, position.y + view.y,
              position.z + view.z, up.x, up.y, up.z);
}

void Camera::move(float alongRight, float alongUp, float alongView) {
    position.x += alongRight * right.x + alongUp * up.x + alongView * view.x;
    position.y += alongRight * right.y + alongUp * up.y + alongView * view.y;
    position.z += alongRight * right.z + alongUp * up.z + alongView * view.z;
}

void Camera::rotate(float yaw, float pitch) {
    // A positive yaw gives a negative angle, which swings a view along -Z toward +X, to the right.
    // A yaw of 0.1 turns by about 5.7 degrees.
    float angle = std::atan2(-yaw, 1.0f);
    float c = std::cos(angle);
    float s = std::sin(angle);

    yawAboutVertical(view, c, s);
    normalize(view);
    yawAboutVertical(right, c, s);
    // The order of the factors matters: right (1, 0, 0) and view (0, 0, -1) give (0, 1, 0), while
    // swapping them would turn up upside down.
    up = cross(right, view);
    normalize(up);

    Vec3 before = view;
    // Compares the step's horizontal part with what is left of the view's. Looking 80 degrees up,
    // viewH is about 0.174; a pitch of 0.2 gives a stepH of about 0.197, so the view would tip
    // over backwards and is stopped at the pole.
    float stepH = std::fabs(pitch) * horizontalLength(up);
    float viewH = horizontalLength(before);
    view = vec3(before.x + pitch * up.x, before.y + pitch * up.y, before.z + pitch * up.z);
    normalize(view);
    // A step that reaches or passes the pole the view is already tilted toward stops on it.
    if (stepH >= viewH) {
        // The signs are tested so that a view standing on the pole, where viewH is 0, can still
        // tilt away from it.
        if (before.y > 0 && pitch > 0) view = vec3(0, 1, 0);
        if (before.y < 0 && pitch < 0) view = vec3(0, -1, 0);
    }
    up = cross(right, view);
    normalize(up);
}

void Camera::update(float fps, FrameInput& input) {
    // Distance per frame: at 50 frames a second 0.1 units, or 0.02 with Shift, which slows the key
    // turns below as well.
    float speed = (input.down(VK_SHIFT) ? slowSpeed : normalSpeed) / fps;
    float step = speed * moveShare;
    if (input.consume('R')) reset();
    if (input.down(VK_UP) || input.down(VK_LBUTTON)) move(0, 0, step);
    if (input.down(VK_DOWN) || input.down(VK_RBUTTON)) move(0, 0, -step);

    int centreX = Settings.width / 2;
    int centreY = Settings.height / 2;
    // Preset to the centre, so a cursor read that leaves it unwritten causes no turn.
    POINT cursor = {centreX, centreY};
    GetCursorPos(&cursor);
    SetCursorPos(centreX, centreY);
    float dx = (cursor.x - centreX) * mouseTurn;
    float dy = (cursor.y - centreY) * mouseTurn;

    float turn = keyTurn * speed;
    if (input.down(VK_NEXT))
        dy -= turn;
    else if (input.down(VK_PRIOR))
        dy += turn;
    if (input.down(VK_RIGHT))
        dx += turn;
    else if (input.down(VK_LEFT))
        dx -= turn;

    // Screen y grows downward, hence the sign: a mouse moved 20 pixels up gives a dy of -0.1 and a
    // pitch of +0.1. Page Down lowers dy and so tilts the view up.
    rotate(dx, -dy);
    look();
}

void Camera::updateWithoutInput() {
    rotate(0, 0);
    look();
}
