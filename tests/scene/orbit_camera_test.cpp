// The orbit camera of files opened by name, through the whole viewer on the scripted platform,
// checked by the pixels of a cube whose six sides have six colours: views, drags, the wheel,
// Home, the middle click, the projection, the start view and the switch to the fly camera.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/file_options.h"
#include "app/shell.h"
#include "inspect/model_fit.h"
#include "options/viewer_options.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/scene/frames_for_viewing.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/tds_writer.h"

using scripted::keyDown;
using scripted::keyUp;
using scripted::Message;

namespace {

const int centreX = 400, centreY = 300;  // client coordinates, y down
const double pi = 3.14159265358979323846;

// The sides of the cube, in the file's coordinates with Z up (the front is toward -Y).
enum Side { Front, Right, Top, Back, Left, Bottom, Sides };
const unsigned sideColours[Sides] = {0xC02020, 0x20C020, 0x2020C0, 0xC0C020, 0xC020C0, 0x20C0C0};
const char* const sideNames[Sides] = {"front", "right", "top", "back", "left", "bottom"};

typedef std::array<float, 3> P;

// One side: centre c, outward normal u x v, corners c -u -v, c +u -v, c +u +v, c -u +v.
void addSide(tds::Mesh& mesh, P c, P u, P v, const std::string& material) {
    uint16_t first = uint16_t(mesh.points.size());
    for (int corner = 0; corner < 4; ++corner) {
        float a = corner == 1 || corner == 2 ? 1.0f : -1.0f, b = corner >= 2 ? 1.0f : -1.0f;
        mesh.points.push_back({c[0] + a * u[0] + b * v[0], c[1] + a * u[1] + b * v[1],
                               c[2] + a * u[2] + b * v[2]});
    }
    uint16_t face = uint16_t(mesh.faces.size());
    mesh.faces.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
    mesh.faces.push_back({first, uint16_t(first + 2), uint16_t(first + 3)});
    mesh.groups.push_back({material, {face, uint16_t(face + 1)}});
}

// A cube of side 2h centred at (x, y, z), each side in its own colour.
tds::Mesh cube(float x, float y, float z, float h, const std::string& name) {
    tds::Mesh mesh;
    mesh.name = name;
    addSide(mesh, {x, y - h, z}, {h, 0, 0}, {0, 0, h}, sideNames[Front]);
    addSide(mesh, {x + h, y, z}, {0, h, 0}, {0, 0, h}, sideNames[Right]);
    addSide(mesh, {x, y, z + h}, {h, 0, 0}, {0, h, 0}, sideNames[Top]);
    addSide(mesh, {x, y + h, z}, {-h, 0, 0}, {0, 0, h}, sideNames[Back]);
    addSide(mesh, {x - h, y, z}, {0, -h, 0}, {0, 0, h}, sideNames[Left]);
    addSide(mesh, {x, y, z - h}, {h, 0, 0}, {0, -h, 0}, sideNames[Bottom]);
    return mesh;
}

std::vector<tds::Material> sideMaterials() {
    std::vector<tds::Material> materials;
    for (int side = 0; side < Sides; ++side) {
        tds::Material material;
        material.name = sideNames[side];
        material.r = uint8_t(sideColours[side] >> 16);
        material.g = uint8_t(sideColours[side] >> 8);
        material.b = uint8_t(sideColours[side]);
        materials.push_back(material);
    }
    return materials;
}

// The side a pixel shows, or Sides for none.
int sideAt(const scripted::Frame& frame, int x, int clientY) {
    unsigned pixel = frame.rgbAt(x, frame.height - 1 - clientY);
    for (int side = 0; side < Sides; ++side)
        if (litAs(pixel, sideColours[side])) return side;
    return Sides;
}

// Pixels of the side, below the frame-rate text.
int pixelsOf(const scripted::Frame& frame, int side) {
    int count = 0;
    for (int y = 0; y < frame.height - 20; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (litAs(frame.rgbAt(x, y), sideColours[side])) ++count;
    return count;
}

// Where a side reaches along the row at client y.
Extent sideAlongRow(const scripted::Frame& frame, int side, int clientY) {
    Extent e;
    for (int x = 0; x < frame.width; ++x)
        if (sideAt(frame, x, clientY) == side) {
            if (e.first < 0) e.first = x;
            e.last = x;
        }
    return e;
}

int framesDiffering(const scripted::Frame& a, const scripted::Frame& b) {
    int count = 0;
    for (int y = 20; y < a.height - 20; ++y)  // the frame-rate text stays out
        for (int x = 0; x < a.width; ++x)
            if (!near(a.rgbAt(x, y), b.rgbAt(x, y), 2)) ++count;
    return count;
}

Message buttonDown(UINT message, int x, int y) { return scripted::mouseButton(message, x, y); }

// A drag with a button: pressed at (x, y) before frame `at`, moved by (dx, dy) before the next
// one, released before the one after.
void drag(int at, UINT down, UINT up, int x, int y, int dx, int dy, WPARAM held) {
    scripted::atIdle(at, {scripted::mouseMove(x, y), buttonDown(down, x, y)});
    scripted::atIdle(at + 1, {scripted::mouseMove(x + dx, y + dy, held)});
    scripted::atIdle(at + 2, {scripted::mouseButton(up, x + dx, y + dy)});
}

void leftDrag(int at, int dx, int dy) {
    drag(at, WM_LBUTTONDOWN, WM_LBUTTONUP, centreX, centreY, dx, dy, MK_LBUTTON);
}

void press(int at, int key) {
    scripted::atIdle(at, {keyDown(key)});
    scripted::atIdle(at + 1, {keyUp(key)});
}

void pressWithCtrl(int at, int key) {
    scripted::atIdle(at, {keyDown(VK_CONTROL), keyDown(key)});
    scripted::atIdle(at + 1, {keyUp(key), keyUp(VK_CONTROL)});
}

class OrbitCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(folder.ok());
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
        scripted::setIdleLimit(100);
        ASSERT_TRUE(tds::writeFile(folder.path() + "/cube.3ds",
                                   tds::modelFile(sideMaterials(), {cube(0, 0, 0, 1, "cube")})));
    }

    // Frame `frame` as the next one finds it.
    void look(int frame, scripted::Frame& picture) {
        scripted::atIdle(frame + 1, [&picture, frame] {
            picture = scripted::presentedFrame();
            saveForViewing(picture, std::to_string(frame));
        });
    }

    int run(int quitAt, const std::string& file = "cube.3ds") {
        scripted::atIdle(quitAt, {keyDown(VK_ESCAPE)});
        ViewerOptions options = fileOptions({file});
        options.fontSheet = "data/font.bmp";
        if (blackBackground) options.background.kind = Background::Kind::Black;
        // Frames of a view at rest would be smoothed and those of a moving one not: the frames
        // compared here are all drawn alike.
        options.stillFrameSamples = 0;
        return runViewer(GetModuleHandleA(nullptr), options);
    }

    demo::DemoFolder folder;
    // Black behind the model, for glyphs drawn over it in their own colours.
    bool blackBackground = false;
};

struct CentreCase {
    const char* name;
    std::function<void()> inputs;  // from frame 0 on, done by frame 5
    Side centre;
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class SideInTheMiddle : public OrbitCameraTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(SideInTheMiddle, IsTheOneTheInputsTurnToTheEye) {
    scripted::Frame frame;
    GetParam().inputs();
    look(5, frame);
    EXPECT_EQ(0, run(6));
    ASSERT_EQ(800, frame.width);
    int seen = sideAt(frame, centreX, centreY);
    EXPECT_EQ(GetParam().centre, seen) << "saw " << (seen < Sides ? sideNames[seen] : "nothing")
                                       << ", " << hex(frame.rgbAt(centreX, centreY));
}

// A drag of 196 pixels turns the eye by 1.57 radians, a quarter turn.
const CentreCase centreCases[] = {
    {"Keypad1IsTheFront", [] { press(0, VK_NUMPAD1); }, Front},
    {"Keypad3IsTheRight", [] { press(0, VK_NUMPAD3); }, Right},
    {"Keypad7IsTheTop", [] { press(0, VK_NUMPAD7); }, Top},
    {"CtrlKeypad1IsTheBack", [] { pressWithCtrl(0, VK_NUMPAD1); }, Back},
    {"CtrlKeypad3IsTheLeft", [] { pressWithCtrl(0, VK_NUMPAD3); }, Left},
    {"CtrlKeypad7IsTheBottom", [] { pressWithCtrl(0, VK_NUMPAD7); }, Bottom},
    {"F5IsTheFront", [] { press(0, VK_F5); }, Front},
    {"F6IsTheRight", [] { press(0, VK_F6); }, Right},
    {"F7IsTheTop", [] { press(0, VK_F7); }, Top},
    {"CtrlF6IsTheLeft", [] { pressWithCtrl(0, VK_F6); }, Left},
    // With Y up (U) the file's +Y is up and its +Z faces the front; the turntable turns about
    // the shown file's up axis.
    {"WithYUpKeypad7IsTheFilesPlusY", [] { press(0, 'U'); press(2, VK_NUMPAD7); }, Back},
    {"WithYUpKeypad1IsTheFilesPlusZ", [] { press(0, 'U'); press(2, VK_NUMPAD1); }, Top},
    {"WithYUpLeftDragTurnsAboutTheFilesY",
     [] { press(0, 'U'); press(1, VK_NUMPAD1); leftDrag(2, -196, 0); }, Right},
    {"LeftDragToTheLeftBringsTheRightSide", [] { press(0, VK_NUMPAD1); leftDrag(1, -196, 0); },
     Right},
    {"LeftDragToTheRightBringsTheLeftSide", [] { press(0, VK_NUMPAD1); leftDrag(1, 196, 0); },
     Left},
    {"LeftDragDownBringsTheTop", [] { press(0, VK_NUMPAD1); leftDrag(1, 0, 196); }, Top},
    {"LeftDragUpBringsTheBottom", [] { press(0, VK_NUMPAD1); leftDrag(1, 0, -196); }, Bottom},
};

INSTANTIATE_TEST_SUITE_P(Inputs, SideInTheMiddle, ::testing::ValuesIn(centreCases),
                         [](const ::testing::TestParamInfo<CentreCase>& info) {
                             return std::string(info.param.name);
                         });

// Seen from the front, to the right and above: the three sides that face that way, none of
// the others (but for a stray pixel where a hidden side meets the outline at a corner).
TEST_F(OrbitCameraTest, TheStartViewSeesTheFrontTheRightAndTheTop) {
    scripted::Frame start;
    look(0, start);
    EXPECT_EQ(0, run(1));
    for (int side : {Front, Right, Top}) EXPECT_GT(pixelsOf(start, side), 5000) << sideNames[side];
    for (int side : {Back, Left, Bottom}) EXPECT_LT(pixelsOf(start, side), 5) << sideNames[side];
    EXPECT_GT(pixelsOf(start, Front), pixelsOf(start, Top)) << "seen from a little above";
}

// At 20 frames a second, five frames of the Right arrow turn the eye by 22.5 degrees, with
// Shift by 4.5 (from the framed front view, close by, too little to show the right side).
TEST_F(OrbitCameraTest, ArrowsTurnAtASteadySpeedAndShiftSlowsThem) {
    scripted::setPerformanceFrequency(1000);
    for (int frame = 0; frame < 14; ++frame)
        scripted::atIdle(frame, [] { scripted::advancePerformanceCounter(50); });
    scripted::Frame front, turned, slow;
    press(0, VK_NUMPAD1);
    look(0, front);
    scripted::atIdle(1, {keyDown(VK_RIGHT)});
    scripted::atIdle(6, {keyUp(VK_RIGHT)});
    look(6, turned);
    press(7, VK_NUMPAD1);
    scripted::atIdle(8, {keyDown(VK_SHIFT), keyDown(VK_RIGHT)});
    scripted::atIdle(13, {keyUp(VK_RIGHT), keyUp(VK_SHIFT)});
    look(13, slow);
    EXPECT_EQ(0, run(14));
    EXPECT_EQ(0, pixelsOf(front, Right));
    int turnedRight = pixelsOf(turned, Right), slowRight = pixelsOf(slow, Right);
    EXPECT_GT(turnedRight, 0) << "the right side comes into view";
    EXPECT_LT(slowRight, turnedRight) << "Shift slows the turn";
}

// Dragging down past straight down stops short of it: a further drag changes nothing, and the
// front stays at the bottom of the view (the model never flips over).
TEST_F(OrbitCameraTest, TheElevationStopsShortOfStraightDown) {
    scripted::Frame stopped, further;
    press(0, VK_NUMPAD1);
    leftDrag(1, 0, 2000);
    look(3, stopped);
    leftDrag(4, 0, 500);
    look(6, further);
    EXPECT_EQ(0, run(7));
    EXPECT_EQ(Top, sideAt(stopped, centreX, centreY));
    EXPECT_EQ(0, framesDiffering(stopped, further));
    int frontRows = 0, frontBelow = 0;
    for (int y = 0; y < stopped.height; ++y)
        for (int x = 0; x < stopped.width; ++x)
            if (litAs(stopped.rgbAt(x, y), sideColours[Front])) {
                ++frontRows;
                if (y < stopped.height / 2) ++frontBelow;
            }
    EXPECT_EQ(frontRows, frontBelow) << "the front is seen only at the bottom, if at all";
}

// Middle drag and Shift+left drag move what lies at the centre of turning with the cursor: a
// square through the model's centre, facing the front.
TEST_F(OrbitCameraTest, PanningMovesTheModelWithTheCursor) {
    tds::Mesh square;
    square.name = "square";
    addSide(square, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, sideNames[Front]);
    ASSERT_TRUE(tds::writeFile(folder.path() + "/square.3ds",
                               tds::modelFile(sideMaterials(), {square})));
    scripted::Frame front, middle, shifted;
    press(0, VK_NUMPAD1);
    look(0, front);
    drag(1, WM_MBUTTONDOWN, WM_MBUTTONUP, centreX, centreY, 100, 0, MK_MBUTTON);
    look(3, middle);
    press(4, VK_NUMPAD1);
    scripted::atIdle(4, {keyDown(VK_SHIFT)});
    leftDrag(5, 100, 0);
    scripted::atIdle(8, {keyUp(VK_SHIFT)});
    look(7, shifted);
    EXPECT_EQ(0, run(9, "square.3ds"));
    Extent before = sideAlongRow(front, Front, centreY);
    Extent panned = sideAlongRow(middle, Front, centreY);
    EXPECT_NEAR(before.middle() + 100, panned.middle(), 2);
    EXPECT_NEAR(before.length(), panned.length(), 2);
    // Keypad 1 frames the model again; Shift+left pans from there.
    Extent shiftPanned = sideAlongRow(shifted, Front, centreY);
    EXPECT_NEAR(before.middle() + 100, shiftPanned.middle(), 3);
}

// The wheel rolled away zooms in toward the point under the cursor, which stays where it is;
// over the background, toward the middle. A right drag up zooms in too.
TEST_F(OrbitCameraTest, TheWheelZoomsTowardThePointUnderTheCursor) {
    scripted::Frame front, towardPoint, overBackground, dragged;
    const int pointX = 480;
    press(0, VK_NUMPAD1);
    look(0, front);
    scripted::atIdle(1, {scripted::mouseMove(pointX, centreY),
                         scripted::mouseWheel(WHEEL_DELTA, pointX, centreY)});
    look(2, towardPoint);
    press(3, 'R');
    press(3, VK_NUMPAD1);
    scripted::atIdle(4, {scripted::mouseMove(20, 20), scripted::mouseWheel(WHEEL_DELTA, 20, 20)});
    look(5, overBackground);
    press(6, 'R');
    press(6, VK_NUMPAD1);
    drag(7, WM_RBUTTONDOWN, WM_RBUTTONUP, centreX, centreY, 0, -30, MK_RBUTTON);
    look(9, dragged);
    EXPECT_EQ(0, run(10));
    Extent before = sideAlongRow(front, Front, centreY);
    Extent after = sideAlongRow(towardPoint, Front, centreY);
    EXPECT_GT(after.length(), before.length() * 1.15);
    double shareBefore = (pointX - before.first) / double(before.length());
    double shareAfter = (pointX - after.first) / double(after.length());
    EXPECT_NEAR(shareBefore, shareAfter, 0.01) << "the point under the cursor stays";
    Extent centred = sideAlongRow(overBackground, Front, centreY);
    EXPECT_GT(centred.length(), before.length() * 1.15);
    EXPECT_NEAR(before.middle(), centred.middle(), 1.5);
    EXPECT_GT(sideAlongRow(dragged, Front, centreY).length(), before.length() * 1.1);
}

// Home frames the whole model from where the eye looks: after a pan and a zoom the front view
// is back, pixel for pixel. R and keypad 0 bring the start view back.
TEST_F(OrbitCameraTest, HomeFramesTheModelAndRAndZeroGoBackToTheStart) {
    scripted::Frame start, front, framed, reset, zeroed;
    look(0, start);
    press(1, VK_NUMPAD1);
    look(1, front);
    drag(2, WM_MBUTTONDOWN, WM_MBUTTONUP, centreX, centreY, 120, 40, MK_MBUTTON);
    scripted::atIdle(5, {scripted::mouseWheel(3 * WHEEL_DELTA, 100, 100)});
    press(6, VK_HOME);
    look(6, framed);
    leftDrag(7, 150, 60);
    press(10, 'R');
    look(10, reset);
    leftDrag(11, 150, 60);
    press(14, VK_NUMPAD0);
    look(14, zeroed);
    EXPECT_EQ(0, run(15));
    EXPECT_EQ(0, framesDiffering(front, framed));
    EXPECT_EQ(0, framesDiffering(start, reset));
    EXPECT_EQ(0, framesDiffering(start, zeroed));
}

// A middle click (pressed and released in place) makes the point under the cursor the centre
// of turning: the view turns to it, so it comes to the middle.
TEST_F(OrbitCameraTest, AMiddleClickMakesThePointClickedTheCentreOfTurning) {
    scripted::Frame front, clicked;
    const int pointX = 450;
    press(0, VK_NUMPAD1);
    look(0, front);
    scripted::atIdle(1, {scripted::mouseMove(pointX, centreY),
                         buttonDown(WM_MBUTTONDOWN, pointX, centreY),
                         scripted::mouseButton(WM_MBUTTONUP, pointX, centreY)});
    look(2, clicked);
    EXPECT_EQ(0, run(3));
    Extent before = sideAlongRow(front, Front, centreY);
    Extent after = sideAlongRow(clicked, Front, centreY);
    EXPECT_NEAR(before.middle() - (pointX - centreX), after.middle(), 10);
}

// Keypad 5 switches to the orthographic projection: three equal cubes at different depths,
// side by side, are then equal in size (in perspective the nearest is the largest).
TEST_F(OrbitCameraTest, FiveMakesARowOfEqualCubesEqualInSize) {
    tds::Bytes row = tds::modelFile(sideMaterials(), {cube(-3, -3, 0, 0.6f, "near"),
                                                      cube(0, 0, 0, 0.6f, "middle"),
                                                      cube(3, 3, 0, 0.6f, "far")});
    ASSERT_TRUE(tds::writeFile(folder.path() + "/row.3ds", row));
    scripted::Frame perspective, orthographic;
    press(0, VK_NUMPAD1);
    look(0, perspective);
    press(1, VK_NUMPAD5);
    look(1, orthographic);
    EXPECT_EQ(0, run(2, "row.3ds"));
    // The front sides along the middle row, left to right: near, middle, far.
    auto widths = [](const scripted::Frame& frame) {
        std::vector<int> found;
        int run = 0;
        for (int x = 0; x <= frame.width; ++x) {
            bool front = x < frame.width && sideAt(frame, x, centreY) == Front;
            if (front) ++run;
            if (!front && run > 0) found.push_back(run), run = 0;
        }
        return found;
    };
    std::vector<int> inPerspective = widths(perspective), inOrthographic = widths(orthographic);
    ASSERT_EQ(3u, inPerspective.size());
    ASSERT_EQ(3u, inOrthographic.size());
    EXPECT_GT(inPerspective[0], inPerspective[2] + 5);
    EXPECT_NEAR(inOrthographic[0], inOrthographic[2], 1);
    EXPECT_NEAR(inOrthographic[0], inOrthographic[1], 1);
}

// The cursor is shown and free: nothing puts it back, no cross is drawn. F switches to the fly
// camera, which hides and re-centres it, and back; the view stays through both switches.
TEST_F(OrbitCameraTest, FSwitchesToTheFlyCameraAndBackKeepingTheView) {
    scripted::Frame orbit, flying, back;
    int shownInOrbit = -9, shownFlying = -9, shownBack = -9;
    size_t warpsInOrbit = 99;
    leftDrag(0, 60, 30);
    look(3, orbit);
    scripted::atIdle(4, [&] {
        shownInOrbit = scripted::cursorDisplayCount();
        warpsInOrbit = scripted::callsStartingWith("SetCursorPos").size();
    });
    press(4, 'F');
    scripted::atIdle(5, [&] { shownFlying = scripted::cursorDisplayCount(); });
    look(4, flying);
    press(5, 'F');
    look(5, back);
    scripted::atIdle(6, [&] { shownBack = scripted::cursorDisplayCount(); });
    // After F1 rebuilt the window (whose teardown shows the cursor once more than its creation
    // hid it) the fly camera still hides the cursor.
    int shownAfterF1 = -9, flyingAfterF1 = 9;
    press(6, VK_F1);
    scripted::atIdle(8, [&] { shownAfterF1 = scripted::cursorDisplayCount(); });
    press(8, 'F');
    scripted::atIdle(9, [&] { flyingAfterF1 = scripted::cursorDisplayCount(); });
    EXPECT_EQ(0, run(10));
    EXPECT_GE(shownAfterF1, 0);
    EXPECT_LT(flyingAfterF1, 0);
    EXPECT_EQ(0, shownInOrbit);
    EXPECT_EQ(0u, warpsInOrbit);
    EXPECT_LT(shownFlying, 0);
    EXPECT_EQ(0, shownBack);
    // The fly camera's cross stands at the cursor; the model is seen as it was.
    EXPECT_LT(framesDiffering(orbit, flying), 200);
    EXPECT_LT(framesDiffering(orbit, back), 50);
}

// Ten frames of a tenth of a second each with Up held fly the eye toward the front side by a
// share of the model's size (the box, corner to corner, crossed in two to six seconds), seen
// by how much wider the side grows. Back in the orbit camera after F, a quarter turn by
// dragging swings the eye about the model, which stays in the middle of the view.
TEST_F(OrbitCameraTest, TheFlyCameraFliesByTheModelsSizeAndTheOrbitTurnsAboutTheModelAfter) {
    scripted::setPerformanceFrequency(1000000);
    for (int frame = 0; frame < 20; ++frame)
        scripted::atIdle(frame, [] { scripted::advancePerformanceCounter(100000); });
    scripted::Frame before, flown, turned;
    press(0, VK_NUMPAD1);
    look(1, before);
    press(2, 'F');
    scripted::atIdle(3, {keyDown(VK_UP)});
    scripted::atIdle(13, {keyUp(VK_UP)});
    look(13, flown);
    press(14, 'F');
    leftDrag(16, 196, 0);
    look(19, turned);
    EXPECT_EQ(0, run(20));
    // The side's half width is fittedRadius / sqrt(3) in the fitted world; at eye distance d it
    // spans half * 300 / (d * tan(22.5 degrees)) pixels each way.
    const double half = fittedRadius / std::sqrt(3.0), halfAngleTangent = std::tan(pi / 8);
    auto depthOf = [&](const scripted::Frame& frame) {
        double width = sideAlongRow(frame, Front, centreY).length();
        return width > 0 ? half * 600 / (width * halfAngleTangent) : 0;
    };
    double moved = depthOf(before) - depthOf(flown), diagonal = 2 * fittedRadius;
    EXPECT_GT(depthOf(flown), 0) << "the front side is still ahead";
    EXPECT_GT(moved, diagonal / 6);
    EXPECT_LT(moved, diagonal / 2);
    int seen = sideAt(turned, centreX, centreY);
    EXPECT_TRUE(seen == Left || seen == Right) << hex(turned.rgbAt(centreX, centreY));
    if (seen < Sides) {
        EXPECT_NEAR(centreX, sideAlongRow(turned, seen, centreY).middle(), 4);
    }
}

}  // namespace

namespace {

// E draws the faces' edges over the solid model: on the front side's diagonal (the edge
// between its two triangles) every channel is 128 away from the side's colour; off the edges
// the side keeps its colour. P still shows the wire frame alone, over the background.
TEST_F(OrbitCameraTest, EDrawsTheEdgesOverTheSolidModelInAColourThatStandsOut) {
    scripted::Frame solid, edged, wire;
    press(0, VK_NUMPAD1);
    look(0, solid);
    press(1, 'E');
    look(1, edged);
    press(2, 'P');
    look(2, wire);
    EXPECT_EQ(0, run(3));
    // The diagonal from the bottom left to the top right passes next to the middle.
    const int y = solid.height - 1 - centreY;
    unsigned face = solid.rgbAt(centreX - 1, y), edge = edged.rgbAt(centreX - 1, y);
    ASSERT_TRUE(litAs(face, sideColours[Front])) << hex(face);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(128, std::abs(channel(edge, i) - channel(face, i)), 2) << hex(edge);
    const int offEdgeX = centreX + 40, offEdgeY = solid.height - 1 - (centreY + 20);
    EXPECT_EQ(solid.rgbAt(offEdgeX, offEdgeY), edged.rgbAt(offEdgeX, offEdgeY));
    unsigned between = wire.rgbAt(offEdgeX, offEdgeY);
    EXPECT_TRUE(backgroundGrey(between)) << hex(between);
}

// I shows the facts panel; its labels stand in glyph set 0 at column 3 from row 2 on, in the
// language of the moment.
TEST_F(OrbitCameraTest, IShowsTheFactsOfTheModelInBothLanguages) {
    scripted::Frame english, slovak, hidden;
    blackBackground = true;
    press(0, 'I');
    look(0, english);
    pressWithCtrl(1, 'L');
    look(1, slovak);
    press(2, 'I');
    look(2, hidden);
    EXPECT_EQ(0, run(3));
    struct Label {
        int row;
        char english, slovak;
    };
    // File / Subor, Faces / Plochy, Textures found / Najdene, Up axis / Os, Camera / Kamera.
    const Label labels[] = {{2, 'F', 'S'}, {5, 'F', 'P'}, {8, 'T', 'N'}, {11, 'U', 'O'},
                            {12, 'C', 'K'}};
    for (const Label& label : labels) {
        SCOPED_TRACE(testing::Message() << "row " << label.row);
        int x = 11 * 3 + 3, y = 584 - 16 * label.row + 8;
        EXPECT_TRUE(near(english.rgbAt(x, y), demo::glyphColour(label.english - 32), 3))
            << hex(english.rgbAt(x, y));
        EXPECT_TRUE(near(slovak.rgbAt(x, y), demo::glyphColour(label.slovak - 32), 3))
            << hex(slovak.rgbAt(x, y));
        EXPECT_FALSE(near(hidden.rgbAt(x, y), demo::glyphColour(label.english - 32), 3));
    }
}

}  // namespace

namespace {

// Thirty notches toward the front side bring the eye within a few thousandths of the fitted
// model's size of it, far inside the demo's near plane: the side is still seen under the
// cursor, not cut away.
TEST_F(OrbitCameraTest, ZoomingCloseToASideShowsItWithoutCuttingItAway) {
    scripted::Frame close;
    press(0, VK_NUMPAD1);
    for (int notch = 1; notch <= 30; ++notch)
        scripted::atIdle(notch, {scripted::mouseMove(420, 310),
                                 scripted::mouseWheel(WHEEL_DELTA, 420, 310)});
    look(31, close);
    EXPECT_EQ(0, run(32));
    EXPECT_EQ(Front, sideAt(close, 420, 310)) << hex(close.rgbAt(420, close.height - 311));
    EXPECT_EQ(Front, sideAt(close, 100, 100)) << "the side fills the view";
}

}  // namespace

namespace {

// A drag turns by the pixels the cursor moved, however many frames it took: 120 pixels in one
// frame or in four of 30 give the same view.
TEST_F(OrbitCameraTest, ADragTurnsTheSameAtAnyFrameRate) {
    scripted::Frame oneStep, fourSteps;
    press(0, VK_NUMPAD1);
    leftDrag(1, -120, 40);
    look(3, oneStep);
    press(4, VK_NUMPAD1);
    scripted::atIdle(5, {scripted::mouseMove(centreX, centreY),
                         buttonDown(WM_LBUTTONDOWN, centreX, centreY)});
    for (int step = 1; step <= 4; ++step)
        scripted::atIdle(5 + step, {scripted::mouseMove(centreX - 30 * step, centreY + 10 * step,
                                                        MK_LBUTTON)});
    scripted::atIdle(10, {scripted::mouseButton(WM_LBUTTONUP, centreX - 120, centreY + 40)});
    look(10, fourSteps);
    EXPECT_EQ(0, run(11));
    EXPECT_GT(pixelsOf(oneStep, Right), 1000);
    EXPECT_EQ(0, framesDiffering(oneStep, fourSteps));
}

// Page Up held brings the eye closer, Page Down takes it away, at 20 frames a second.
TEST_F(OrbitCameraTest, PageUpAndPageDownZoom) {
    scripted::setPerformanceFrequency(1000);
    for (int frame = 0; frame < 10; ++frame)
        scripted::atIdle(frame, [] { scripted::advancePerformanceCounter(50); });
    scripted::Frame front, closer, farther;
    press(0, VK_NUMPAD1);
    look(0, front);
    scripted::atIdle(1, {keyDown(VK_PRIOR)});
    scripted::atIdle(4, {keyUp(VK_PRIOR)});
    look(4, closer);
    scripted::atIdle(5, {keyDown(VK_NEXT)});
    scripted::atIdle(11, {keyUp(VK_NEXT)});
    look(11, farther);
    EXPECT_EQ(0, run(12));
    int before = sideAlongRow(front, Front, centreY).length();
    EXPECT_GT(sideAlongRow(closer, Front, centreY).length(), before + 10);
    EXPECT_LT(sideAlongRow(farther, Front, centreY).length(), before - 10);
}

}  // namespace

namespace {

// A detail a two hundred and fiftieth of the model's size, a plate standing a thousandth of
// the model's size out of the middle of its front: the wheel over it brings the eye within a
// few ten thousandths of the fitted model's size of it, where the plate fills the view, drawn,
// not cut away by the near plane (which would show the front behind it).
TEST_F(OrbitCameraTest, ZoomingTowardASmallDetailOfALargeModelShowsIt) {
    const unsigned detailColour = 0x3070E0;
    tds::Mesh detail;
    detail.name = "detail";
    addSide(detail, {0, -501, 0}, {2, 0, 0}, {0, 0, 2}, "detail");
    std::vector<tds::Material> materials = sideMaterials();
    materials.push_back(tds::Material{"detail", 0x30, 0x70, 0xE0, ""});
    ASSERT_TRUE(tds::writeFile(folder.path() + "/large.3ds",
                               tds::modelFile(materials, {cube(0, 0, 0, 500, "large"), detail})));
    scripted::Frame close;
    press(0, VK_NUMPAD1);
    for (int notch = 2; notch <= 38; ++notch)
        scripted::atIdle(notch, {scripted::mouseMove(centreX, centreY),
                                 scripted::mouseWheel(WHEEL_DELTA, centreX, centreY)});
    look(39, close);
    EXPECT_EQ(0, run(40, "large.3ds"));
    int seen = 0;
    for (int y = 0; y < close.height; ++y)
        for (int x = 0; x < close.width; ++x) seen += litAs(close.rgbAt(x, y), detailColour);
    EXPECT_GT(seen, close.width * close.height * 9 / 10) << "the detail fills the view";
}

// A box ten thousand units from the origin with a thin plate a twentieth of its size in front
// of its front side: from the front every pixel of the plate is the plate's, none the side's
// behind it showing through.
TEST_F(OrbitCameraTest, AModelFarFromTheOriginShowsNoDepthFighting) {
    tds::Mesh plate;
    plate.name = "plate";
    addSide(plate, {1e4f, 1e4f - 0.55f, 1e4f}, {0.4f, 0, 0}, {0, 0, 0.4f}, sideNames[Right]);
    ASSERT_TRUE(tds::writeFile(folder.path() + "/far.3ds",
                               tds::modelFile(sideMaterials(), {cube(1e4f, 1e4f, 1e4f, 0.5f, "box"), plate})));
    scripted::Frame front;
    press(0, VK_NUMPAD1);
    look(1, front);
    EXPECT_EQ(0, run(2, "far.3ds"));
    Extent onPlate = sideAlongRow(front, Right, centreY);
    ASSERT_GT(onPlate.length(), 50);
    int fighting = 0;
    for (int y = centreY - onPlate.length() / 3; y <= centreY + onPlate.length() / 3; ++y)
        for (int x = onPlate.first + 2; x <= onPlate.last - 2; ++x) fighting += sideAt(front, x, y) != Right;
    EXPECT_EQ(0, fighting);
}

}  // namespace
