// The whole viewer through WinMain on the scripted platform, with the demo data/ folder: model
// selection, the switches, the held view keys, the help panel, the headlight, the frame-rate
// figure, the cursor cross, re-creation with F1, failed scenes and the viewport.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "scene/demo_scene.h"
#include "scene/scene.h"
#include "state/globals.h"
#include "tests/scene/frames_for_viewing.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/tds_writer.h"
#include "view/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

using scripted::keyDown;
using scripted::keyUp;

namespace {

const int ticksPerFrame = 10000;  // 1/100 s at the counter's default 1 MHz
const float lightAtCentre = 1.3f;  // ambient 0.3 plus the headlight straight on

// WinMain takes a writable command line, so it gets a local array and not a string literal. The
// call returns only when the viewer ends, so every key, clock step and look must be scripted
// before it. Afterwards only recorded values and what the platform keeps can be checked.
int runViewer() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
}

// Multiplies each channel, rounds it and stops it at 255, as GL clamps a lit colour. With a factor
// of 1.3, a channel of 100 becomes 130 and one of 200 would be 260, so it gives 255.
unsigned scaled(unsigned rgb, float factor) {
    unsigned out = 0;
    for (int i = 0; i < 3; ++i) {
        int v = int(std::lround(channel(rgb, i) * factor));
        out = out << 8 | unsigned(v > 255 ? 255 : v);
    }
    return out;
}

// A glyph over the picture in text mode: src + dst * (1 - src), src the sheet times the colour.
unsigned glyphOver(int glyph, unsigned dst, const float colour[3]) {
    // No clamp is needed: with both inputs in 0..1 the blend stays in 0..1. A src of 1 hides the
    // picture completely, a src of 0 leaves dst as it was, and 0.5 over 0.5 gives 0.75, which is
    // 191.
    unsigned out = 0;
    for (int i = 0; i < 3; ++i) {
        float src = channel(demo::glyphColour(glyph), i) / 255.0f * colour[i];
        float d = channel(dst, i) / 255.0f;
        out = out << 8 | unsigned(std::lround((src + d * (1 - src)) * 255));
    }
    return out;
}

// Some pixel of row y from x0 to x1 is not black.
bool anyDrawn(const scripted::Frame& frame, int x0, int x1, int y) {
    // Both ends are included, so a line that may fall on any of a few neighbouring columns can be
    // searched for without knowing the exact one.
    for (int x = x0; x <= x1; ++x)
        if (frame.rgbAt(x, y) != 0) return true;
    return false;
}

// The model whose lit (or unlit) colour the pixel shows, or -1.
int modelShown(unsigned rgb, float light) {
    // The first match within 3 steps per channel wins, so the demo colours must stay further apart
    // than that, also after scaling and clamping at 255, or a lower index would hide a higher one.
    for (int i = 0; i < demo::modelCount; ++i)
        if (near(rgb, scaled(demo::modelColour(i), light), 3)) return i;
    return -1;
}

// Does nothing unless the environment names a folder. The running test's name and the frame number
// make up the file name, so pictures from different tests do not overwrite each other.
void saveForViewing(const scripted::Frame& frame, int number) {
    const char* folder = std::getenv("VERTIKO_FRAMES_DIR");
    if (!folder) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(folder) + "/" + test->name() + "-" + std::to_string(number);
    scripted::saveFrame(frame, name + ".ppm");
}

// What a test looks at after a frame: the presented picture and the scene's fields.
struct AfterFrame {
    scripted::Frame frame;
    bool sceneExists = false;
    // The -1 here and in english is a value no test expects, so a look that never ran fails those
    // checks instead of passing by accident.
    int modelIndex = -1;
    bool lighting = false;
    bool wireframe = false;
    bool normalize = false;
    int english = -1;
    Vec3 position{};
    Vec3 view{};
    std::string fpsText;
};

// Each test scripts idle iterations counted from 0, runs the viewer once and then checks what was
// recorded. Whatever is scripted for iteration n happens just before frame n is drawn, and several
// entries may share one iteration.
class ViewerTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object per test, so every test starts from a reset platform
    // and its own demo folder. A failed ASSERT here skips the test body. A test that needs other
    // settings rewrites init.txt before it calls runViewer().
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = yes\n"));
        // The longest test here quits at iteration 25, so this limit leaves plenty of room. Raise
        // it if a test ever has to run for more frames.
        scripted::setIdleLimit(200);
    }

    // Every frame takes 1/100 s, from the first one (after loading) to the last.
    void steadyClock(int frames) {
        // Covers iterations 0 to frames - 1. At 10000 ticks of a 1 MHz counter each period is 0.01
        // s, a rate of 100 frames per second.
        for (int i = 0; i < frames; ++i)
            scripted::atIdle(i, [] { scripted::advancePerformanceCounter(ticksPerFrame); });
    }

    // Records what frame `frame` left behind, just before the next one is drawn.
    // With VERTIKO_FRAMES_DIR set, the frame is also saved there as a PPM, to look at.
    void lookAfter(int frame, AfterFrame& into) {
        // The lambda keeps a reference, so the AfterFrame must outlive runViewer(). The viewer
        // must also reach iteration frame + 1, so quitAt() needs a number above the frame looked
        // at.
        scripted::atIdle(frame + 1, [&into, frame] {
            into.frame = scripted::presentedFrame();
            saveForViewing(into.frame, frame);
            into.sceneExists = scene != nullptr;
            into.english = Settings.english;
            // GL keeps this switch between frames, so the value is the one the last drawn frame
            // left. It is read from the context, not from the scene, and so stands before the null
            // check.
            into.normalize = glIsEnabled(GL_NORMALIZE);
            // Without a scene the remaining fields keep their defaults, and sceneExists tells the
            // test why.
            if (!scene) return;
            into.modelIndex = scene->demoScene->modelIndex;
            into.lighting = scene->demoScene->switches.lighting;
            into.wireframe = scene->demoScene->switches.wireframe;
            into.position = scene->demoScene->camera.position;
            into.view = scene->demoScene->camera.view;
            into.fpsText = scene->demoScene->overlay.fpsText;
        });
    }

    // The frame of this iteration is no longer presented: frames 0 to iteration - 1 are all there
    // is. quitAt(5) therefore still allows lookAfter(4, ...), which reads at iteration 5.
    void quitAt(int iteration) { scripted::atIdle(iteration, {keyDown(VK_ESCAPE)}); }

    demo::DemoFolder folder;
};

// Screen points: near the centre (off the cursor cross there), and inside a grid cell off its
// lines.
const int centreX = 380, centreY = 320;
const int cellX = 470, cellY = 330;

TEST_F(ViewerTest, FirstFrameShowsModelNineLitAtTheCentre) {
    steadyClock(3);
    AfterFrame first;
    lookAfter(0, first);
    quitAt(2);
    EXPECT_EQ(0, runViewer());
    ASSERT_TRUE(first.sceneExists);
    EXPECT_EQ(9, first.modelIndex);
    EXPECT_TRUE(first.lighting);
    EXPECT_FALSE(first.wireframe);
    unsigned centre = first.frame.rgbAt(centreX, centreY);
    // The index alone would not show what was drawn, so the pixel's colour is also matched back to
    // a model. Both have to say 9.
    EXPECT_EQ(9, modelShown(centre, lightAtCentre)) << hex(centre);
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(ViewerTest, DigitsAreTestedOneToNineThenZeroAndTheSelectionStays) {
    steadyClock(6);
    // Three digits are down together. Testing 1 to 9 before 0 reaches 3 first, so 3 is chosen
    // although 0 was pressed before it and is a smaller digit. Zero wins only when it is held
    // alone, as in frame 3.
    scripted::atIdle(1, {keyDown('0'), keyDown('5'), keyDown('3')});
    scripted::atIdle(2, {keyUp('0'), keyUp('5'), keyUp('3')});
    scripted::atIdle(3, {keyDown('0')});
    scripted::atIdle(4, {keyUp('0')});
    AfterFrame several, released, zero, zeroReleased;
    lookAfter(1, several);
    lookAfter(2, released);
    lookAfter(3, zero);
    lookAfter(4, zeroReleased);
    quitAt(5);
    EXPECT_EQ(0, runViewer());
    EXPECT_EQ(3, several.modelIndex);
    EXPECT_EQ(3, modelShown(several.frame.rgbAt(centreX, centreY), lightAtCentre));
    EXPECT_EQ(3, released.modelIndex);
    EXPECT_EQ(3, modelShown(released.frame.rgbAt(centreX, centreY), lightAtCentre));
    EXPECT_EQ(0, zero.modelIndex);
    EXPECT_EQ(0, modelShown(zero.frame.rgbAt(centreX, centreY), lightAtCentre));
    EXPECT_EQ(0, zeroReleased.modelIndex);
}

TEST_F(ViewerTest, LTogglesLightingOncePerKeyDownAndCtrlLTheLanguage) {
    steadyClock(7);
    scripted::atIdle(1, {keyDown('L')});              // held over frames 1 and 2
    scripted::atIdle(3, {keyDown('L')});              // an auto-repeat
    scripted::atIdle(4, {keyUp('L'), keyDown('L')});  // and one more: lighting off again
    // Frame 4 left lighting off. With Ctrl down the new L switches english from 1 to 0, and
    // lighting must still be off afterwards.
    scripted::atIdle(5, {keyUp('L'), keyDown(VK_CONTROL), keyDown('L')});
    AfterFrame once, held, repeated, off, language;
    lookAfter(1, once);
    lookAfter(2, held);
    lookAfter(3, repeated);
    lookAfter(4, off);
    lookAfter(5, language);
    quitAt(6);
    EXPECT_EQ(0, runViewer());

    EXPECT_FALSE(once.lighting);
    EXPECT_EQ(9, modelShown(once.frame.rgbAt(centreX, centreY), 1.0f))
        << "unlit: the colour itself";
    EXPECT_FALSE(held.lighting) << "a held L toggles once";
    EXPECT_TRUE(repeated.lighting);
    EXPECT_EQ(9, modelShown(repeated.frame.rgbAt(centreX, centreY), lightAtCentre));
    EXPECT_FALSE(off.lighting);
    EXPECT_EQ(1, off.english);
    EXPECT_FALSE(language.lighting) << "Ctrl+L leaves lighting alone";
    EXPECT_EQ(0, language.english);
    // The last event for L is a key down with no key up after it, so the zero comes from the
    // program clearing the entry and not from a release.
    EXPECT_EQ(0, keys['L']);
}

TEST_F(ViewerTest, PTogglesTheWireFrame) {
    steadyClock(5);
    scripted::atIdle(1, {keyDown('P')});
    scripted::atIdle(3, {keyUp('P'), keyDown('P')});
    AfterFrame solid, wire, held, solidAgain;
    lookAfter(0, solid);
    lookAfter(1, wire);
    lookAfter(2, held);
    lookAfter(3, solidAgain);
    quitAt(4);
    EXPECT_EQ(0, runViewer());
    EXPECT_NE(0u, solid.frame.rgbAt(cellX, cellY));
    EXPECT_TRUE(wire.wireframe);
    EXPECT_EQ(0u, wire.frame.rgbAt(cellX, cellY)) << "inside a face only the lines are drawn";
    // At distance 5 with a 45 degree view, half the height is 5 * tan(22.5), about 2.07 units for
    // 300 pixels, or 145 pixels a unit. The line at x = 1 thus falls near 400 + 145 = 545, and the
    // range leaves room for rounding.
    EXPECT_TRUE(anyDrawn(wire.frame, 540, 550, cellY))
        << "the grid line at x = 1 is drawn";
    EXPECT_TRUE(held.wireframe);
    EXPECT_FALSE(solidAgain.wireframe);
    EXPECT_NE(0u, solidAgain.frame.rgbAt(cellX, cellY));
}

TEST_F(ViewerTest, SAndTActOnlyWhileHeld) {
    steadyClock(6);
    scripted::atIdle(1, {keyDown('S')});
    scripted::atIdle(2, {keyUp('S')});
    scripted::atIdle(3, {keyDown('T')});
    scripted::atIdle(4, {keyUp('T')});
    AfterFrame small, full, flat, turned;
    lookAfter(1, small);
    lookAfter(2, full);
    lookAfter(3, flat);
    lookAfter(4, turned);
    quitAt(5);
    EXPECT_EQ(0, runViewer());

    // Scaled by 0.005 the square is a few pixels wide, at the centre.
    EXPECT_EQ(0u, small.frame.rgbAt(cellX, cellY));
    EXPECT_NE(0u, small.frame.rgbAt(398, 301));
    // GL transforms normals by the inverse of the model matrix, so a scale of 0.005 makes them 200
    // times too long. GL_NORMALIZE brings them back to unit length for the lighting, and is off
    // again once S is released.
    EXPECT_TRUE(small.normalize);
    EXPECT_EQ(9, modelShown(full.frame.rgbAt(cellX, cellY), lightAtCentre));
    EXPECT_FALSE(full.normalize);
    // Without the turn the square lies in the horizontal plane, edge-on to the camera.
    EXPECT_EQ(0u, flat.frame.rgbAt(cellX, cellY));
    EXPECT_EQ(0u, flat.frame.rgbAt(centreX, centreY + 20));
    EXPECT_NE(0u, turned.frame.rgbAt(cellX, cellY));
}

}  // namespace

namespace {

const float white[3] = {1, 1, 1};
const float creditBlue[3] = {0.9f, 0.9f, 1.0f};

// The colour a glyph cell shows at (x, y) of the grid cell (column, row), 3 units in.
unsigned glyphPixel(const scripted::Frame& frame, int column, int row) {
    // Columns are 11 pixels wide and rows 16 high. Row 0 starts at y = 584, counted from the
    // bottom of a 600 pixel picture, and later rows go down. Column 15 of row 3 gives x = 168, y =
    // 584 - 48 + 8 = 544.
    return frame.rgbAt(11 * column + 3, 584 - 16 * row + 8);
}

TEST_F(ViewerTest, HeldHShowsTheHelpPanelOverADarkenedPicture) {
    steadyClock(6);
    scripted::atIdle(1, {keyDown('L')});  // unlit: the picture is the model's flat colour
    scripted::atIdle(2, {keyDown('H')});
    // H stays down, so the same panel must change its language while it is shown. Ctrl keeps this
    // L from turning the light back on, which would change the colour all later checks compare
    // with.
    scripted::atIdle(3, {keyDown(VK_CONTROL), keyDown('L')});
    scripted::atIdle(4, {keyUp(VK_CONTROL), keyUp('H')});
    AfterFrame plain, english, slovak, gone;
    lookAfter(1, plain);
    lookAfter(2, english);
    lookAfter(3, slovak);
    lookAfter(4, gone);
    quitAt(5);
    EXPECT_EQ(0, runViewer());

    unsigned colour = demo::modelColour(9);
    // An ASSERT, because every expected colour below is computed from this flat one.
    ASSERT_EQ(colour, plain.frame.rgbAt(centreX, 350));
    unsigned darkened = scaled(colour, 0.7f);
    // Together with the points outside, these pin the edges to within two pixels: the left one
    // between x = 54 and 56, the bottom between y = 294 and 296, the top between 554 and 556. To
    // the right the panel reaches the last column, 799.
    const int insidePanel[][2] = {{400, 350}, {56, 296}, {799, 554}, {700, 420}};
    for (const auto& p : insidePanel)
        EXPECT_TRUE(near(english.frame.rgbAt(p[0], p[1]), darkened, 2))
            << p[0] << "," << p[1] << ": " << hex(english.frame.rgbAt(p[0], p[1]));
    const int outsidePanel[][2] = {{54, 350}, {300, 294}, {300, 556}, {30, 500}};
    for (const auto& p : outsidePanel)
        EXPECT_EQ(colour, english.frame.rgbAt(p[0], p[1])) << p[0] << "," << p[1];

    struct Line {
        int column, row;
        // A glyph number is the character code minus 32, and the second set starts 128 further on.
        // 'P' is 80, so it is glyph 48 in set 0 and 176 in set 1.
        int englishGlyph, slovakGlyph;  // of the first character, within its set
        int set;
        const float* colour;
    };
    const Line lines[] = {
        {15, 3, 'P' - 32, 'P' - 32, 0, white},      // "Program: Vertiko"
        {8, 4, 'P' - 32, 'N' - 32, 0, creditBlue},  // "Programmer: ", "Naprogramoval: "
        {10, 5, 'C' - 32, 'P' - 32, 0, white},      // "Controls:", "Pouzivane klavesy:"
        {15, 6, '1' - 32, '1' - 32, 1, white},
        {15, 7, 'P' - 32, 'P' - 32, 1, white},
        {15, 10, 'H' - 32, 'H' - 32, 1, white},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message() << "row " << line.row);
        // The text is blended over the panel and not over the bare picture, so the darkened colour
        // is the background here.
        unsigned inEnglish = glyphOver(line.englishGlyph + 128 * line.set, darkened, line.colour);
        unsigned inSlovak = glyphOver(line.slovakGlyph + 128 * line.set, darkened, line.colour);
        EXPECT_TRUE(near(glyphPixel(english.frame, line.column, line.row), inEnglish, 3))
            << hex(glyphPixel(english.frame, line.column, line.row)) << " not " << hex(inEnglish);
        EXPECT_TRUE(near(glyphPixel(slovak.frame, line.column, line.row), inSlovak, 3))
            << hex(glyphPixel(slovak.frame, line.column, line.row)) << " not " << hex(inSlovak);
    }
    // Row 4 ends with the credit: "Programmer: " is 12 glyphs, then "the Vertiko authors".
    unsigned creditStart = glyphOver('t' - 32, darkened, creditBlue);
    EXPECT_TRUE(near(glyphPixel(english.frame, 8 + 12, 4), creditStart, 3));

    EXPECT_EQ(colour, gone.frame.rgbAt(400, 350)) << "released: no panel";
    // The point where the P of row 3 stood, (168, 544): the text must go together with the panel.
    EXPECT_EQ(colour, gone.frame.rgbAt(11 * 15 + 3, 584 - 48 + 8));
}

TEST_F(ViewerTest, TheHeadlightSitsAtTheEye) {
    steadyClock(3);
    AfterFrame first;
    lookAfter(0, first);
    quitAt(1);
    EXPECT_EQ(0, runViewer());
    // Straight ahead the light falls head-on; toward the edge of the screen it is slanted.
    unsigned colour = demo::modelColour(9);
    EXPECT_TRUE(near(first.frame.rgbAt(centreX, centreY), scaled(colour, 1.3f), 2))
        << hex(first.frame.rgbAt(centreX, centreY));
    // This pixel lies about 2.7 units to the side at distance 5, so the cosine of the light's
    // angle is about 5 / 5.7 = 0.88. With the ambient 0.3 that makes roughly 1.18.
    EXPECT_TRUE(near(first.frame.rgbAt(5, centreY), scaled(colour, 1.176f), 3))
        << hex(first.frame.rgbAt(5, centreY));
}

TEST_F(ViewerTest, TheFirstFrameMovesAtRate200AndTheSecondAtTheLoadingRate) {
    // Loading and the first frame take 2.5 s on the counter.
    scripted::atIdle(0, [] { scripted::advancePerformanceCounter(2500000); });
    scripted::atIdle(0, {keyDown(VK_UP)});
    // This period is measured too late to affect frame 1, which still moves by the 2.5 s measured
    // before it.
    scripted::atIdle(1, [] { scripted::advancePerformanceCounter(ticksPerFrame); });
    AfterFrame first, second;
    lookAfter(0, first);
    lookAfter(1, second);
    quitAt(2);
    EXPECT_EQ(0, runViewer());
    EXPECT_FLOAT_EQ(first.position.z, 5 - 5.0f / 200);
    // The step is 5 units divided by the frame rate. Frame 0 has no measurement yet and uses 200,
    // a step of 0.025. Frame 1 uses 1 / 2.5 s = 0.4, a step of 12.5, and ends at z = -7.525.
    EXPECT_FLOAT_EQ(second.position.z, 5 - 5.0f / 200 - 5.0f / 0.4f);
}

TEST_F(ViewerTest, TheFrameRateFigureStandsInTheTopLeftCorner) {
    steadyClock(26);
    // Without lighting the picture behind the figure is one exact colour, which glyphOver() needs
    // as its background.
    scripted::atIdle(0, {keyDown('L')});
    AfterFrame early, later;
    lookAfter(5, early);
    lookAfter(24, later);
    quitAt(25);
    EXPECT_EQ(0, runViewer());
    unsigned colour = demo::modelColour(9);
    EXPECT_EQ("0.", early.fpsText) << "nothing averaged yet";
    EXPECT_TRUE(near(early.frame.rgbAt(5, 592), glyphOver('0' - 32, colour, white), 3));
    EXPECT_TRUE(near(early.frame.rgbAt(19, 592), glyphOver('.' - 32, colour, white), 3));
    // With glyphs 11 pixels wide, x = 5, 19, 30 and 41 lie in columns 0, 1, 2 and 3. "0." fills
    // only the first two, so column 2 still shows the plain picture.
    EXPECT_EQ(colour, early.frame.rgbAt(30, 592));

    EXPECT_EQ("100.", later.fpsText);
    EXPECT_TRUE(near(later.frame.rgbAt(5, 592), glyphOver('1' - 32, colour, white), 3));
    EXPECT_TRUE(near(later.frame.rgbAt(19, 592), glyphOver('0' - 32, colour, white), 3));
    EXPECT_TRUE(near(later.frame.rgbAt(41, 592), glyphOver('.' - 32, colour, white), 3));
    EXPECT_EQ(colour, later.frame.rgbAt(5, 580)) << "below row 0";
}

TEST_F(ViewerTest, TheCursorCrossMarksWhereTheMouseWas) {
    steadyClock(4);
    scripted::atIdle(0, {keyDown('L')});
    scripted::atIdle(1, [] { scripted::setCursor(380, 290); });
    AfterFrame crossed;
    lookAfter(1, crossed);
    quitAt(2);
    EXPECT_EQ(0, runViewer());
    const scripted::Frame& f = crossed.frame;
    // A packed RGB value for comparing pixels. It hides the float triple of the same name that the
    // glyph checks use.
    const unsigned white = 0xFFFFFF;
    int y = 600 - 290 - 1;  // the cross's centre, counted from the bottom
    // The horizontal stroke from x - 4 to x + 6, the vertical one at x + 1 from y - 5 to y + 5.
    auto whiteNear = [&](int px, int py, bool horizontal) {
        return horizontal ? (f.rgbAt(px, py) == white || f.rgbAt(px, py - 1) == white)
                          : (f.rgbAt(px, py) == white || f.rgbAt(px - 1, py) == white);
    };
    EXPECT_TRUE(whiteNear(377, y, true));
    EXPECT_TRUE(whiteNear(384, y, true));
    EXPECT_TRUE(whiteNear(381, y + 4, false));
    EXPECT_TRUE(whiteNear(381, y - 4, false));
    EXPECT_FALSE(whiteNear(388, y, true)) << "the stroke ends at x + 6";
    EXPECT_FALSE(whiteNear(381, y + 7, false)) << "the stroke ends at y + 5";
    EXPECT_EQ(400, scripted::cursor().x) << "the camera put the cursor back";
}

TEST_F(ViewerTest, F1StartsAFreshSceneButKeepsTheLanguage) {
    steadyClock(7);
    // Moves every field checked below away from its starting value, so that a scene carried over
    // by F1 could not pass for a fresh one. L and P are never finally released, and the new scene
    // must not toggle because of that.
    scripted::atIdle(1, {keyDown('L'), keyDown('P'), keyDown('3'), keyDown(VK_UP)});
    scripted::atIdle(2, {keyUp('3'), keyUp(VK_UP), keyUp('L'), keyDown(VK_CONTROL), keyDown('L')});
    scripted::atIdle(3, {keyUp(VK_CONTROL), keyDown(VK_F1)});
    AfterFrame before, after;
    lookAfter(2, before);
    lookAfter(4, after);
    quitAt(5);
    EXPECT_EQ(0, runViewer());
    EXPECT_FALSE(before.lighting);
    EXPECT_TRUE(before.wireframe);
    EXPECT_EQ(3, before.modelIndex);
    // Only the direction matters here, since the length of the step depends on the frame rate.
    EXPECT_LT(before.position.z, 5.0f);
    EXPECT_EQ(0, before.english);

    ASSERT_TRUE(after.sceneExists);
    EXPECT_TRUE(after.lighting);
    EXPECT_FALSE(after.wireframe);
    EXPECT_EQ(9, after.modelIndex);
    EXPECT_EQ(5.0f, after.position.z);
    EXPECT_EQ(-1.0f, after.view.z);
    EXPECT_EQ(0, after.english) << "the language survives";
    EXPECT_EQ(9, modelShown(after.frame.rgbAt(centreX, centreY), lightAtCentre));
}

TEST_F(ViewerTest, EveryDestroyedSceneShowsTheCursorOnceMore) {
    steadyClock(4);
    scripted::atIdle(1, {keyDown(VK_F1)});
    quitAt(3);
    EXPECT_EQ(0, runViewer());
    // Two windows, each hidden once and shown once at teardown, and two scenes.
    EXPECT_EQ(2, scripted::cursorDisplayCount());
    EXPECT_EQ(4u, scripted::callsStartingWith("ShowCursor(1)").size());
}

TEST_F(ViewerTest, AFailedFontGivesItsBoxThenTheModelsLoadThenTheSceneBox) {
    ASSERT_TRUE(folder.remove("data/font.bmp"));
    ASSERT_TRUE(folder.remove("data/model/satdish.3ds"));  // model 5
    // No quit is scripted: the failed scene ends the program by itself, and still with status 0.
    EXPECT_EQ(0, runViewer());
    const auto& boxes = scripted::boxes();
    ASSERT_EQ(3u, boxes.size());
    // A hex escape runs on for as long as hex digits follow. The letters after these are t and z,
    // so each escape ends where it should; a changed text may need the literal split in two.
    EXPECT_EQ("Chyba na\xE8\xEDtania obr\xE1zka.", boxes[0].text);
    EXPECT_EQ("data/font.bmp", boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONERROR), boxes[0].style);
    // The models are still built, in order, after the font failed.
    EXPECT_EQ("Unable to find the file: data/model/satdish.3ds!", boxes[1].text);
    EXPECT_EQ("Error", boxes[1].caption);
    EXPECT_EQ("Chyba pri vytvarani sceny.", boxes[2].text);
    EXPECT_EQ("ERROR", boxes[2].caption);
    EXPECT_EQ(UINT(MB_ICONEXCLAMATION), boxes[2].style);
    EXPECT_EQ(0, scripted::swapCount()) << "a failed scene is never rendered";
    EXPECT_EQ(nullptr, scene);
}

TEST_F(ViewerTest, AMissingModelIsReportedAndTheViewerGoesOnWithoutIt) {
    ASSERT_TRUE(folder.remove("data/model/chair.3ds"));  // model 8
    steadyClock(4);
    scripted::atIdle(1, {keyDown('8')});
    AfterFrame empty;
    lookAfter(1, empty);
    quitAt(2);
    EXPECT_EQ(0, runViewer());
    // One box and no scene box: unlike a failed font, a missing model does not fail the scene, and
    // its digit can still be selected.
    ASSERT_EQ(1u, scripted::boxes().size());
    EXPECT_EQ("Error", scripted::boxes()[0].caption);
    EXPECT_EQ(8, empty.modelIndex);
    EXPECT_EQ(0u, empty.frame.rgbAt(cellX, cellY)) << "an empty model draws nothing";
}

TEST_F(ViewerTest, AnUnsupportedTextureTypeFailsTheSceneWithoutItsOwnBox) {
    tds::Material stone;
    stone.name = "stone";
    // The test writes no stone.tga, yet only the scene's box is expected. A missing file of a
    // supported type would add a box of its own.
    stone.textureFile = "stone.tga";
    tds::Mesh mesh;
    mesh.name = "block";
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.faces = {{0, 1, 2}};
    // Assigns face 0 to the material by name, so the string must equal stone.name.
    mesh.groups = {{"stone", {0}}};
    std::string dog = folder.path() + "/data/model/dog.3ds";
    ASSERT_TRUE(tds::writeFile(dog, tds::modelFile({stone}, {mesh})));
    EXPECT_EQ(0, runViewer());
    ASSERT_EQ(1u, scripted::boxes().size());
    EXPECT_EQ("Chyba pri vytvarani sceny.", scripted::boxes()[0].text);
    EXPECT_EQ(0, scripted::swapCount());
}

// The live scene's viewport and stored size, and its perspective projection beside the one
// expected for the aspect ratio.
struct Viewport {
    int viewWidth = -1, viewHeight = -1;
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble perspective[16] = {};
    GLdouble expected[16] = {};
};

// Call this from an idle callback, while the scene exists and its context is current. The scene's
// matrix must be read before the expected one is built, as both use the same projection stack
// entry. The expected matrix stays loaded afterwards; only the matrix mode is set back.
void readViewport(Viewport& into, double expectedAspect) {
    into.viewWidth = scene->demoScene->viewWidth;
    into.viewHeight = scene->demoScene->viewHeight;
    glGetIntegerv(GL_VIEWPORT, into.viewport);
    scene->demoScene->setPerspective();
    glGetDoublev(GL_PROJECTION_MATRIX, into.perspective);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is a float widened to double. Plain 0.09 differs from it after about nine
    // digits, far more than EXPECT_DOUBLE_EQ accepts.
    gluPerspective(45.0, expectedAspect, double(0.09f), 100.0);
    glGetDoublev(GL_PROJECTION_MATRIX, into.expected);
    glMatrixMode(GL_MODELVIEW);
}

void expectPerspective(const Viewport& actual) {
    // If readViewport() never ran, both matrices would be all zeros and compare equal. A real
    // perspective matrix has a non-zero first element, so this check rules that out.
    EXPECT_NE(0.0, actual.expected[0]);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(actual.expected[i], actual.perspective[i]) << i;
}

TEST_F(ViewerTest, InAWindowTheFirstViewportIsTheClientArea) {
    ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = no\nwidth = 640\nheight = 480\n"));
    Viewport first;
    scripted::atIdle(0, [&first] {
        const auto& window = scripted::createdWindows().back();
        // The expected aspect comes from the client area the window really got, not from the 640 x
        // 480 asked for. The cast avoids an integer division.
        readViewport(first, double(window.clientWidth) / window.clientHeight);
    });
    quitAt(1);
    EXPECT_EQ(0, runViewer());
    ASSERT_FALSE(scripted::createdWindows().empty());
    const auto& window = scripted::createdWindows().back();
    EXPECT_EQ(window.clientWidth, first.viewWidth);
    EXPECT_EQ(window.clientHeight, first.viewHeight);
    EXPECT_EQ(window.clientWidth, first.viewport[2]);
    EXPECT_EQ(window.clientHeight, first.viewport[3]);
    expectPerspective(first);
}

TEST_F(ViewerTest, ACollapsedClientAreaKeepsHeightZeroAndProjectsAsIfOnePixelHigh) {
    Viewport collapsed;
    // WM_SIZE carries the width in the low word and the height in the high word, so a plain 640
    // means height 0. The viewport is read one iteration later, when the message has been handled.
    scripted::atIdle(1, [] { scripted::send(WM_SIZE, 0, LPARAM(640)); });  // 640 x 0
    scripted::atIdle(2, [&collapsed] { readViewport(collapsed, 640.0); });
    quitAt(3);
    EXPECT_EQ(0, runViewer());
    EXPECT_EQ(640, collapsed.viewWidth);
    EXPECT_EQ(0, collapsed.viewHeight);
    EXPECT_EQ(640, collapsed.viewport[2]);
    // The stored height stays 0, but GL gets 1, so the aspect is 640 / 1 = 640 and nothing is
    // divided by zero.
    EXPECT_EQ(1, collapsed.viewport[3]);
    expectPerspective(collapsed);
}

}  // namespace

namespace {

// Registered with atexit in the death test's child process. It writes to stderr because that is
// the stream EXPECT_EXIT matches its pattern against.
void reportBoxCount() {
    std::fprintf(stderr, "boxes shown: %zu\n", scripted::boxes().size());
}

TEST_F(ViewerTest, TheFirstMeasuredPeriodCoversTheSceneConstruction) {
    // The box of a missing model (5 of the ten) is up for 2.5 s on the counter while the models load.
    ASSERT_TRUE(folder.remove("data/model/satdish.3ds"));
    // No steadyClock() here: one more 0.01 s would make the period 2.51 s. The hook adds 2.5 s per
    // box, so the expected 1 / 2.5 = 0.4 also depends on there being exactly one, which is
    // asserted below.
    scripted::atCall("MessageBoxA", [] { scripted::advancePerformanceCounter(2500000); });
    AfterFrame first;
    lookAfter(0, first);
    quitAt(1);
    EXPECT_EQ(0, runViewer());
    ASSERT_EQ(1u, scripted::boxes().size());
    EXPECT_EQ("0.4", first.fpsText) << "the first frame's rate is that of the loading time";
}

TEST_F(ViewerTest, AFailedSceneNeverSetsItsFixedGlStateOrProjection) {
    ASSERT_TRUE(folder.remove("data/font.bmp"));
    struct {
        // The starting values are the opposite of what is expected, so a field that was not filled
        // in fails its check.
        bool seen = false;
        bool light0 = false, depthTest = true, texture2D = true;
        GLint depthFunc = 0;
        GLfloat ambient[4] = {};
        GLdouble projection[16] = {};
    } state;
    // The teardown's first step, with the failed scene's context still current.
    scripted::atCall("wglMakeCurrent(NULL)", [&state] {
        // Only the first call counts, as the context may be gone by a later one.
        if (state.seen) return;
        state.seen = true;
        state.light0 = glIsEnabled(GL_LIGHT0);
        state.depthTest = glIsEnabled(GL_DEPTH_TEST);
        state.texture2D = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_DEPTH_FUNC, &state.depthFunc);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, state.ambient);
        glGetDoublev(GL_PROJECTION_MATRIX, state.projection);
    });
    EXPECT_EQ(0, runViewer());
    ASSERT_TRUE(state.seen);
    EXPECT_TRUE(state.light0) << "the models were built in this context";
    EXPECT_FALSE(state.depthTest);
    EXPECT_FALSE(state.texture2D);
    EXPECT_EQ(GL_LESS, state.depthFunc);
    EXPECT_FLOAT_EQ(0.2f, state.ambient[0]) << "the GL's default, not the scene's";
    // In a 4 x 4 matrix stored as 16 numbers the diagonal is at 0, 5, 10 and 15, so this is the
    // identity: no projection was ever loaded.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0 : 0.0, state.projection[i]) << i;
}

TEST_F(ViewerTest, AnEmptyJpegTextureEndsTheProgramWithStatusOneAndNoBox) {
    // In this style the child starts the test program anew and runs this test from its beginning,
    // so the folder and the files written below are also made there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(demo::writeModelNamingTexture(folder.path(), 2, "empty.jpg"));
    ASSERT_TRUE(folder.write("data/empty.jpg", ""));
    EXPECT_EXIT(
        {
            std::atexit(reportBoxCount);
            runViewer();
        },
        ::testing::ExitedWithCode(1), "boxes shown: 0\n");
}

TEST_F(ViewerTest, ATextureNamedInAnotherCaseThanOnDiskIsLoaded) {
    imagefile::Picture sky;
    sky.width = 8;
    sky.height = 8;
    sky.rgb.assign(8 * 8 * 3, 200);
    // The two names differ in both parts, and the one on disk is neither all lower nor all upper
    // case. Simply converting the requested name would not find it; the folder has to be searched
    // without regard to case.
    ASSERT_TRUE(imagefile::writeJpeg(folder.path() + "/data/sKY.jpg", sky, 90));
    ASSERT_TRUE(demo::writeModelNamingTexture(folder.path(), 2, "Sky.JPG"));
    GLuint slot = 0;
    // Read while the scene is alive, since it is gone when runViewer() returns. GL never hands out
    // 0 as a texture name, so a non-zero slot means that a texture was created.
    scripted::atIdle(0, [&slot] { slot = scene->demoScene->models[2]->textureIds[0]; });
    quitAt(1);
    EXPECT_EQ(0, runViewer());
    EXPECT_TRUE(scripted::boxes().empty()) << "a file not found gives two boxes";
    EXPECT_NE(0u, slot);
}

}  // namespace
