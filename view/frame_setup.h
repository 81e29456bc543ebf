// What every frame of a view starts from: the viewport with the overlay's orthographic
// projection, the fixed GL state, the perspective projection, and the model placed under the
// headlight at the eye.
#pragma once

class Camera;
class FrameInput;

// The orthographic projection of the configured screen size (Settings), the modelview matrix
// current.
void loadSettingsOrtho();
// Viewport over the whole client area (a height of 0 counts as 1) and an orthographic
// projection of the configured screen size, whatever the client size.
void setupOrthoViewport(int width, int height);
// The size of the window's view: the configured screen's in full screen, else the client
// area's.
void windowViewSize(int& width, int& height);
// The fixed state a scene sets once it is built: texturing, smooth shading, black clear
// colour, depth test, the ambient light and the light's colour.
void setFixedGlState();
// The light model's ambient colour that setFixedGlState sets (RGBA).
const float sceneAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
// The perspective projection of a width x height view (a height of 0 counts as 1), depth test
// on, the modelview matrix reset.
void loadPerspective(int width, int height);
// The headlight at the camera's eye, then the model transform: T (down) drops the turn that
// brings the file's Z axis up (as turnZUp false does), S (down) shrinks the model.
void placeModel(const Camera& camera, bool turnZUp, const FrameInput& input);
