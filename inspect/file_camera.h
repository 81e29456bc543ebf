// How files opened by name are looked at: the orbit camera by default, the demo's fly camera
// after F (and back after F again, keeping the view), the keys and the mouse of each.
#pragma once

#include "inspect/orbit_camera.h"
#include "platform/win32.h"

class Camera;
class FrameInput;

// The keys that stand for the keypad's views on keyboards without one.
const int frontViewKey = VK_F5;
const int rightViewKey = VK_F6;
const int topViewKey = VK_F7;
const int projectionKey = VK_F8;

// The fly camera's full speed in the fitted world (units a second): the model's box, corner to
// corner, crossed in a few seconds, whatever the model's size in its file.
double flyingSpeed();

class FileCamera {
public:
    // flyCamera is the scene's camera: the one that flies after F, and in orbit the eye that
    // the headlight stands at.
    // Shows the cursor; the destructor leaves the cursor's counter as it found it.
    explicit FileCamera(Camera& flyCamera);
    ~FileCamera();
    FileCamera(const FileCamera&) = delete;
    FileCamera& operator=(const FileCamera&) = delete;

    // The model shown now (its fit, null for none, and its up axis), before update: another
    // model, or the same turned to the other axis, is framed from the current direction.
    void showModel(const ModelFit* fit, bool yUp, int width, int height);
    // One frame of input at the given frame rate of the previous frame, for a width x height
    // view; loads the projection and the view.
    void update(float fps, int width, int height, FrameInput& input);
    // After the model is drawn, with its depths in the buffer: the wheel's zoom toward the
    // point under the cursor and the middle click's new centre of turning.
    void afterDraw(FrameInput& input);

    bool flying() const { return flying_; }
    OrbitCamera orbit;

private:
    Camera& flyCamera;
    bool flying_ = false;
    bool started = false;
    const void* shownPoints = nullptr;
    bool shownYUp = false;
    int lastX = 0;
    int lastY = 0;
    bool dragging = false;
    // The steps of the cursor's counter taken to show it, and to hide it while flying.
    int shownSteps = 0;
    int hiddenSteps = 0;
    // The view as loaded, for finding the point under the cursor.
    double viewMatrix[16] = {};
    double projectionMatrix[16] = {};
    int viewport[4] = {};

    void switchCamera();
    void updateFly(float fps, int width, int height, FrameInput& input);
    void updateOrbit(double seconds, int width, int height, FrameInput& input);
    void orbitKeys(double seconds, int width, int height, FrameInput& input);
    void orbitDrag(int height, const FrameInput& input);
    // A wheel turn or a middle click for afterDraw, which needs the view kept by keepView.
    bool pointerActionPending(const FrameInput& input) const;
    void keepView();
    bool pointUnderCursor(const FrameInput& input, Point3& point) const;
};
