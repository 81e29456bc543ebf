// The fly camera: start values, the view transform, yaw and pitch with the pole clamp, and one
// frame of key and mouse input.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "view/camera.h"
#include "view/frame_input.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// The tests drive a Camera either directly, through rotate, move and reset, or through updateNow,
// which turns the global key table and mouse record into the input of one frame. Results are
// compared with worked-out vectors, with a second Camera turned by the expected tangents, or with
// the matrix that gluLookAt builds. Keys, Settings and the scripted cursor are shared by the
// tests, so the fixture resets them before each one. Constructing a Camera centres the cursor, so
// a test sets its mouse offset after that and before the update.
const float tolerance = 1e-6f;

// Lets a call give the wanted vector as a plain brace list.
struct Expected {
    float x, y, z;
};

void expectVec(const Vec3& actual, Expected expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ".y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ".z";
}

// For values that must be assigned rather than computed, such as the reset values and the poles; a
// zero of either sign passes.
void expectExactly(const Vec3& actual, Expected expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what << ".x";
    EXPECT_EQ(actual.y, expected.y) << what << ".y";
    EXPECT_EQ(actual.z, expected.z) << what << ".z";
}

float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One frame of the camera with the input as the key table and the mouse record stand.
void updateNow(Camera& camera, float fps) {
    // The input is built anew on each call, so key and cursor changes made between two calls count
    // in the second.
    FrameInput input(keys, nullptr, mouse);
    camera.update(fps, input);
}

// The elements stay in OpenGL's column-major order, which does not matter here because both sides
// of a comparison are read this way.
std::vector<double> modelview() {
    std::vector<double> m(16);
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        for (unsigned char& key : keys) key = 0;
        // The centre of 400, 300 that several tests expect is half the default screen size
        // restored here.
        Settings = SettingsRecord();
    }
    // Puts the mouse n pixels from the centre that the camera re-centres to.
    void moveMouse(int dx, int dy) {
        // The halves are integer divisions, so an odd width of 801 has its centre at 400.
        scripted::setCursor(Settings.width / 2 + dx, Settings.height / 2 + dy);
    }
};

TEST_F(CameraTest, StartsAtTheResetValuesAndCentresTheCursor) {
    Camera camera;
    expectExactly(camera.position, {0, 0, 5}, "position");
    expectExactly(camera.view, {0, 0, -1}, "view");
    expectExactly(camera.up, {0, 1, 0}, "up");
    expectExactly(camera.right, {1, 0, 0}, "right");
    EXPECT_EQ(scripted::cursor().x, 400);
    EXPECT_EQ(scripted::cursor().y, 300);
}

TEST_F(CameraTest, ResetBringsEveryFieldBack) {
    Camera camera;
    // A turn on both axes and a move along all three disturb all four vectors, so a field that
    // reset forgot would be noticed.
    camera.rotate(0.7f, 0.4f);
    camera.move(1, 2, 3);
    camera.reset();
    expectExactly(camera.position, {0, 0, 5}, "position");
    expectExactly(camera.view, {0, 0, -1}, "view");
    expectExactly(camera.up, {0, 1, 0}, "up");
    expectExactly(camera.right, {1, 0, 0}, "right");
}

TEST_F(CameraTest, LookAtTheStartEqualsTheStartViewTransform) {
    scripted::GlContext gl(8, 8);
    ASSERT_TRUE(gl.ok());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The target is the position plus the view direction: (0, 0, 5) + (0, 0, -1) = (0, 0, 4).
    gluLookAt(0, 0, 5, 0, 0, 4, 0, 1, 0);
    std::vector<double> expected = modelview();

    Camera camera;
    glTranslatef(9, 9, 9);  // look replaces whatever is loaded
    camera.look();
    std::vector<double> actual = modelview();
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "element " << i;
}

TEST_F(CameraTest, NormalizeKeepsZeroAtZero) {
    struct Case {
        Vec3 in;
        Expected out;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        Camera::normalize(v);
        // Dividing the zero vector by its length would give 0 / 0, which is NaN.
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
        expectVec(v, c.out, "normalized");
    }
}

TEST_F(CameraTest, MoveAddsAlongAllThreeAxes) {
    Camera camera;
    camera.move(2, 3, 4);  // right (1,0,0), up (0,1,0), view (0,0,-1)
    // The view points along negative z, so 4 units forward take z from 5 to 1.
    expectExactly(camera.position, {2, 3, 1}, "position");
}

TEST_F(CameraTest, YawIsATangentThatTurnsRight) {
    struct Case {
        float yaw;
        float angle;  // radians to the right
    };
    const Case cases[] = {{1, float(M_PI / 4)}, {-1, float(-M_PI / 4)}, {0.5f, std::atan(0.5f)}};
    for (const Case& c : cases) {
        // Turns accumulate, so each case needs a camera in the start position.
        Camera camera;
        camera.rotate(c.yaw, 0);
        float s = std::sin(c.angle);
        float k = std::cos(c.angle);
        // A yaw of 1 is 45 degrees: the view goes from (0, 0, -1) to about (0.707, 0, -0.707) and
        // right to (0.707, 0, 0.707).
        expectVec(camera.view, {s, 0, -k}, "view");
        expectVec(camera.right, {k, 0, s}, "right");
        expectVec(camera.up, {0, 1, 0}, "up");
        EXPECT_EQ(camera.right.y, 0) << "right stays horizontal";
    }
}

TEST_F(CameraTest, PitchRaisesTheViewAndKeepsTheFrameOrthonormal) {
    Camera camera;
    camera.rotate(0.3f, 0.5f);
    // The second turn starts from an already tilted frame, where an error in the order of yaw and
    // pitch would break the right angles or roll the horizon.
    camera.rotate(-0.8f, -0.2f);
    EXPECT_NEAR(length(camera.view), 1, tolerance);
    EXPECT_NEAR(length(camera.up), 1, tolerance);
    EXPECT_NEAR(dot(camera.view, camera.up), 0, tolerance);
    EXPECT_NEAR(dot(camera.view, camera.right), 0, tolerance);
    EXPECT_EQ(camera.right.y, 0);

    Camera raised;
    raised.rotate(0, 0.5f);  // tan of the angle above the horizon
    float angle = std::atan(0.5f);
    // For a tangent of 0.5 the angle is about 26.6 degrees, so the view is (0, 0.447, -0.894) and
    // up is (0, 0.894, 0.447).
    expectVec(raised.view, {0, std::sin(angle), -std::cos(angle)}, "view");
    expectVec(raised.up, {0, std::cos(angle), std::sin(angle)}, "up");
}

// Pitch steps from a view tilted by `first` (a tangent) toward or away from a pole.
TEST_F(CameraTest, PitchStopsExactlyAtThePoleItReaches) {
    enum Outcome { straightUp, straightDown, notClamped };
    struct Case {
        float first;
        float step;
        Outcome outcome;
    };
    // Two tangents of the same sign add up to more than 90 degrees when their product exceeds 1: 1
    // * 1.5 reaches the pole, 1 * 0.9 does not. With opposite signs, or a level view, the product
    // is not positive, so no step can reach it.
    const Case cases[] = {
        {1, 1.5f, straightUp},      // 45 degrees left, the step turns 56
        {1, 0.9f, notClamped},      // the step turns 42: short of the pole
        {-1, -1.5f, straightDown},  // the same below the horizon
        {-1, -0.9f, notClamped},
        {1, -5, notClamped},        // away from the upper pole, past the horizon
        {-1, 5, notClamped},        // away from the lower pole
        {0, 1000, notClamped},      // a level view is never clamped
        {0, -1000, notClamped},
        {3, 1e6f, straightUp},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.rotate(0, c.first);
        camera.rotate(0, c.step);
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", step " << c.step);
        if (c.outcome == straightUp) {
            expectExactly(camera.view, {0, 1, 0}, "view");
        } else if (c.outcome == straightDown) {
            expectExactly(camera.view, {0, -1, 0}, "view");
        } else {
            // Even the step of 1000 from level turns only about 89.94 degrees, which leaves z near
            // -0.001 and y just below 1.
            EXPECT_LT(std::fabs(camera.view.y), 1.0f);
            EXPECT_NE(camera.view.z, 0.0f);
        }
        EXPECT_NEAR(length(camera.up), 1, tolerance);
        EXPECT_NEAR(dot(camera.view, camera.up), 0, tolerance);
    }
}

TEST_F(CameraTest, AtThePoleATurnUpStaysAndATurnDownTiltsBack) {
    Camera camera;
    camera.rotate(0, 1);
    // The steps turn 45 and about 63 degrees, 108 together, so the second one is cut off at the
    // pole.
    camera.rotate(0, 2);
    ASSERT_EQ(camera.view.y, 1.0f);
    // At the upper pole up points backward, along positive z, which keeps it at a right angle to
    // the view.
    expectVec(camera.up, {0, 0, 1}, "up at the pole");

    camera.rotate(0, 0.3f);
    expectExactly(camera.view, {0, 1, 0}, "view after a further step up");

    camera.rotate(0, -0.5f);
    float angle = std::atan(0.5f);  // below the pole, toward the start direction
    // The view comes back on the side it went up from, to about (0, 0.894, -0.447), not over the
    // top.
    expectVec(camera.view, {0, std::cos(angle), -std::sin(angle)}, "view after a step down");
}

TEST_F(CameraTest, AYawAtThePoleTurnsOnlyRightAndUp) {
    Camera camera;
    camera.rotate(0, 1);
    camera.rotate(0, 2);
    // Yaw turns about the vertical axis, so a vertical view cannot change; right and up each swing
    // by 45 degrees in the horizontal plane.
    camera.rotate(1, 0);
    expectExactly(camera.view, {0, 1, 0}, "view");
    float h = std::sqrt(0.5f);
    expectVec(camera.right, {h, 0, h}, "right");
    expectVec(camera.up, {-h, 0, h}, "up");
}

TEST_F(CameraTest, AStillMouseTurnsNothingAtAnyScreenSize) {
    // Odd sizes are the risky ones: a centre taken as 400.5 but a cursor set to 400 would turn the
    // view a little in every frame.
    const int sizes[][2] = {{800, 600}, {801, 601}, {1, 1}, {1023, 767}, {640, 481}};
    for (const auto& size : sizes) {
        Settings.width = size[0];
        Settings.height = size[1];
        // The camera is made after the size is set, because its constructor centres the cursor
        // from Settings.
        Camera camera;
        updateNow(camera, 60);
        // The second update starts from the cursor position that the first one left, so a drift
        // caused by re-centring would show here.
        updateNow(camera, 60);
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        expectExactly(camera.view, {0, 0, -1}, "view");
        expectExactly(camera.up, {0, 1, 0}, "up");
        EXPECT_EQ(scripted::cursor().x, size[0] / 2);
        EXPECT_EQ(scripted::cursor().y, size[1] / 2);
    }
}

TEST_F(CameraTest, UpdateMovesByFiveOrOneUnitPerSecond) {
    struct Case {
        std::vector<int> held;
        float fps;
        float z;
    };
    // The step is the speed divided by the frame rate: 5 / 50 = 0.1 gives z 4.9, and with Shift 1
    // / 50 = 0.02 gives 4.98. Opposite directions held together cancel out.
    const Case cases[] = {
        {{VK_UP}, 50, 4.9f},
        {{VK_LBUTTON}, 50, 4.9f},
        {{VK_UP, VK_SHIFT}, 50, 4.98f},
        {{VK_DOWN}, 25, 5.2f},
        {{VK_RBUTTON, VK_SHIFT}, 10, 5.1f},
        {{VK_UP, VK_DOWN}, 50, 5.0f},
        {{VK_LBUTTON, VK_RBUTTON}, 50, 5.0f},
        {{}, 50, 5.0f},
        {{VK_UP}, INFINITY, 5.0f},  // a frame period of 0: no movement
    };
    for (const Case& c : cases) {
        for (unsigned char& key : keys) key = 0;
        // Mouse buttons have virtual key codes of their own, so they are held through the same
        // table as the keys.
        for (int key : c.held) keys[key] = 1;
        Camera camera;
        updateNow(camera, c.fps);
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << ", keys held " << c.held.size());
        EXPECT_NEAR(camera.position.z, c.z, tolerance);
        EXPECT_EQ(camera.position.x, 0);
        EXPECT_EQ(camera.position.y, 0);
    }
}

TEST_F(CameraTest, TurningKeysRightWinsAndPageDownWins) {
    const float fps = 10;
    // This comes to 0.05 at 10 frames per second; Shift divides it by five, to 0.01.
    const float turn = 0.1f * 5.0f / fps;  // a tangent
    struct Case {
        std::vector<int> held;
        float yaw;    // expected yaw tangent
        float pitch;  // expected pitch tangent
    };
    // Opposite turning keys do not cancel as the movement keys do: Right beats Left, and Page Down
    // (VK_NEXT), which raises the view, beats Page Up.
    const Case cases[] = {
        {{VK_RIGHT}, turn, 0},
        {{VK_LEFT}, -turn, 0},
        {{VK_RIGHT, VK_LEFT}, turn, 0},
        {{VK_NEXT}, 0, turn},
        {{VK_PRIOR}, 0, -turn},
        {{VK_NEXT, VK_PRIOR}, 0, turn},
        {{VK_RIGHT, VK_SHIFT}, turn / 5, 0},
        {{VK_PRIOR, VK_SHIFT}, 0, -turn / 5},
    };
    for (const Case& c : cases) {
        for (unsigned char& key : keys) key = 0;
        for (int key : c.held) keys[key] = 1;
        Camera camera;
        updateNow(camera, fps);
        Camera expected;
        expected.rotate(c.yaw, c.pitch);
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", pitch " << c.pitch);
        expectVec(camera.view, {expected.view.x, expected.view.y, expected.view.z}, "view");
        // The expected camera uses the same rotate, so a reversed direction inside it would go
        // unnoticed above; the sign of the view is therefore checked on its own.
        EXPECT_TRUE(c.yaw == 0 || (camera.view.x > 0) == (c.yaw > 0));
        EXPECT_TRUE(c.pitch == 0 || (camera.view.y > 0) == (c.pitch > 0));
    }
}

TEST_F(CameraTest, MouseTurnsByTangentsOfFiveThousandthsPerPixel) {
    struct Case {
        int dx, dy;
        float yaw, pitch;
    };
    // Each pixel counts 0.005: 40 pixels give 0.2. The vertical sign is reversed, so 60 pixels
    // down give a pitch of -0.3.
    const Case cases[] = {
        {40, 0, 0.2f, 0},     // right: turns right
        {-40, 0, -0.2f, 0},   // left
        {0, 60, 0, -0.3f},    // down (screen y grows downward): looks down
        {0, -60, 0, 0.3f},    // up: looks up
        {10, -20, 0.05f, 0.1f},
    };
    for (const Case& c : cases) {
        Camera camera;
        moveMouse(c.dx, c.dy);
        updateNow(camera, 60);
        Camera expected;
        expected.rotate(c.yaw, c.pitch);
        SCOPED_TRACE(testing::Message() << "mouse " << c.dx << ", " << c.dy);
        expectVec(camera.view, {expected.view.x, expected.view.y, expected.view.z}, "view");
        // Re-centring after the turn makes the next frame measure only new movement.
        EXPECT_EQ(scripted::cursor().x, 400);
        EXPECT_EQ(scripted::cursor().y, 300);
    }
}

TEST_F(CameraTest, MouseStillTurnsWhenTheFrameRateIsInfinite) {
    keys[VK_RIGHT] = 1;
    Camera camera;
    moveMouse(0, -60);
    updateNow(camera, INFINITY);
    Camera expected;
    // Mouse turns are not scaled by the frame time: 60 pixels give 0.3 even when that time is 0.
    expected.rotate(0, 0.3f);  // the mouse only: the key's turn is 0
    expectVec(camera.view, {expected.view.x, expected.view.y, expected.view.z}, "view");
}

TEST_F(CameraTest, ResetComesFirstAndTheSameFramesInputAppliesToTheResetCamera) {
    Camera camera;
    camera.rotate(0.8f, 0.6f);
    camera.move(3, -2, 7);
    keys['R'] = 1;
    keys[VK_UP] = 1;
    moveMouse(40, 0);
    updateNow(camera, 50);

    EXPECT_EQ(keys['R'], 0) << "R is a one-shot key";
    EXPECT_EQ(keys[VK_UP], 1) << "held keys stay";
    // The position has moved straight along the reset view, 5 - 5 / 50 = 4.9 with x still 0, so
    // the step comes before the mouse turn; turned first, x would be about 0.02.
    expectVec(camera.position, {0, 0, 4.9f}, "position");
    Camera expected;
    expected.rotate(0.2f, 0);
    expectVec(camera.view, {expected.view.x, expected.view.y, expected.view.z}, "view");

    updateNow(camera, 50);  // R acted once: the second frame goes on from there
    // The second step follows the turned view and takes z to about 4.80; another reset would have
    // put it back at 4.9.
    EXPECT_LT(camera.position.z, 4.9f - 0.05f);
}

TEST_F(CameraTest, UpdateEndsWithTheViewTransform) {
    scripted::GlContext gl(8, 8);
    ASSERT_TRUE(gl.ok());
    glMatrixMode(GL_MODELVIEW);
    Camera camera;
    keys[VK_UP] = 1;
    moveMouse(30, -50);
    updateNow(camera, 20);
    // The matrix must be read before glLoadIdentity below replaces it.
    std::vector<double> actual = modelview();

    // gluLookAt multiplies onto the current matrix, so the reference must start from the identity.
    glLoadIdentity();
    const Vec3& p = camera.position;
    const Vec3& v = camera.view;
    const Vec3& u = camera.up;
    // The reference uses the fields as they stand after the update, so a transform loaded before
    // the move or the turn would differ.
    gluLookAt(p.x, p.y, p.z, p.x + v.x, p.y + v.y, p.z + v.z, u.x, u.y, u.z);
    std::vector<double> expected = modelview();
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "element " << i;
}

}  // namespace
