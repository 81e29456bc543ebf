// The viewer's fly camera: an eye position and three direction vectors, driven once per frame
// by the keys and the mouse, and loaded into the modelview matrix as the view transform.
#pragma once

#include "import3ds/model_data.h"

class FrameInput;

// How fast Up and Down fly at a moveShare of 1, in units a second (a fifth of it with Shift).
const float flyUnitsPerSecond = 5.0f;

class Camera {
public:
    // Starts at the reset values and puts the cursor at the centre of the configured screen.
    Camera();
    // Starts at the reset values and leaves the cursor alone (for pictures without a window).
    struct AwayFromCursor {};
    explicit Camera(AwayFromCursor);

    // Back to the start: at (0, 0, 5), looking along -Z with +Y up.
    void reset();
    // Divides the vector by its length; a zero vector stays zero.
    static void normalize(Vec3& vector);
    // Replaces the modelview matrix with the view from position along view.
    void look();
    void move(float alongRight, float alongUp, float alongView);
    // The yaw is a tangent (a yaw of y turns by atan(y) about the world vertical); the pitch
    // tilts the view toward up, and never past straight up or straight down.
    void rotate(float yaw, float pitch);
    // One frame of input at the given frame rate of the previous frame; ends with look(). R
    // acts once per key-down; the mouse turns by where the system's cursor went from the
    // centre, where it is put back.
    void update(float fps, FrameInput& input);
    // The frame without any input: what update gives with no key held and the cursor at the
    // centre.
    void updateWithoutInput();

    Vec3 position;
    Vec3 view;
    Vec3 up;
    Vec3 right;  // horizontal (y stays 0); only its direction matters, so it is not normalised
    // The share of the usual speed that Up and Down (and the buttons) fly at; turning keeps its
    // pace.
    float moveShare = 1.0f;
};
