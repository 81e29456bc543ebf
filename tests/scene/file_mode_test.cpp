// Files opened by name, through the whole viewer on the scripted platform: settings, the title,
// the keys that page through the list, fitting to the view, the up axis, F1, problems, drops.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/file_options.h"
#include "app/shell.h"
#include "inspect/model_shelf.h"
#include "inspect/orbit_camera.h"
#include "model/model.h"
#include "options/file_list.h"
#include "options/viewer_options.h"
#include "platform/scripted/scripted.h"
#include "inspect/file_scene.h"
#include "scene/scene.h"
#include "state/globals.h"
#include "tests/scene/frames_for_viewing.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/tds_writer.h"

using scripted::keyDown;
using scripted::keyUp;

namespace {

const int viewWidth = 800, viewHeight = 600;
// Off the cursor cross, which stands at the centre.
const int probeX = 380, probeY = 320;

unsigned lit(unsigned rgb, float factor) {
    unsigned out = 0;
    for (int i = 0; i < 3; ++i) {
        int v = int(std::lround(channel(rgb, i) * factor));
        out = out << 8 | unsigned(v > 255 ? 255 : v);
    }
    return out;
}

// The plane a fixture square lies in, in the file's coordinates: y = constant faces the start
// camera under the default turn (Z up); z = constant faces it with Y up.
enum class Plane { FacesZUp, FacesYUp };

// A square of 8 x 8 cells centred at (cx, cy, cz) with the given half side, in one colour.
// With a texture, the square's material comes after `unusedBefore` materials that no face uses.
tds::Bytes squareModel(double cx, double cy, double cz, double half, Plane plane, unsigned rgb,
                       const std::string& texture = std::string(), int unusedBefore = 0) {
    tds::Mesh mesh;
    mesh.name = "square";
    const int cells = 8, side = cells + 1;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            double u = -half + 2 * half * column / cells;
            double v = -half + 2 * half * row / cells;
            if (plane == Plane::FacesZUp)
                mesh.points.push_back({float(cx + u), float(cy), float(cz + v)});
            else
                mesh.points.push_back({float(cx + u), float(cy + v), float(cz)});
        }
    tds::MaterialGroup group;
    group.material = "paint";
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            tds::addGridCell(mesh, group, row, column, side);
    mesh.groups.push_back(group);
    tds::Material paint;
    paint.name = "paint";
    paint.r = uint8_t(rgb >> 16);
    paint.g = uint8_t(rgb >> 8);
    paint.b = uint8_t(rgb);
    paint.textureFile = texture;
    std::vector<tds::Material> materials(static_cast<size_t>(unusedBefore));
    for (int i = 0; i < unusedBefore; ++i) materials[size_t(i)].name = "unused" + std::to_string(i);
    materials.push_back(paint);
    return tds::modelFile(materials, {mesh});
}

const unsigned orange = 0xB46414, teal = 0x1478A0, plum = 0x8C3C8C;

// Every title the window was given, in order.
std::vector<std::string> titles() {
    std::vector<std::string> all;
    for (const std::string& call : scripted::callsStartingWith("SetWindowTextA("))
        all.push_back(call.substr(15, call.size() - 16));
    return all;
}

// Display lists past the font's 256 glyph lists, which the font makes first.
int modelLists() {
    int count = 0;
    for (GLuint name = 257; name < 1000; ++name)
        if (glIsList(name)) ++count;
    return count;
}

class FileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(folder.ok());
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
        // The demo's settings are not read for files opened by name.
        ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = maybe\nwidth = 1024\n"));
        scripted::setIdleLimit(200);
    }

    // Writes a file under the folder, making the folders on its way; returns its name.
    std::string model(const std::string& name, const tds::Bytes& bytes) {
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            mkdir((folder.path() + "/" + name.substr(0, slash)).c_str(), 0700);
        EXPECT_TRUE(tds::writeFile(folder.path() + "/" + name, bytes));
        return name;
    }

    int run(const std::vector<std::string>& paths) {
        ViewerOptions options = fileOptions(paths);
        options.fontSheet = "data/font.bmp";  // the fixture sheet, whose glyphs are colours
        if (blackBackground) options.background.kind = Background::Kind::Black;
        return runViewer(GetModuleHandleA(nullptr), options);
    }

    // Keypad 1 before frame `frame`: the front view, straight along the horizontal.
    void frontViewAt(int frame) { scripted::atIdle(frame, {keyDown(VK_NUMPAD1)}); }

    // The picture and the title that frame `frame` left, just before the next one is drawn.
    void lookAfter(int frame, scripted::Frame& picture, std::string* title = nullptr) {
        scripted::atIdle(frame + 1, [&picture, title, frame] {
            picture = scripted::presentedFrame();
            saveForViewing(picture, std::to_string(frame));
            if (title) *title = scripted::windowTitle();
        });
    }

    void quitAt(int iteration) { scripted::atIdle(iteration, {keyDown(VK_ESCAPE)}); }

    demo::DemoFolder folder;
    // Black behind the model, for tests that measure the model by where the picture is not
    // black.
    bool blackBackground = false;
};

}  // namespace

TEST_F(FileModeTest, WithoutASettingsFileAWindowOf800x600OpensWithoutAsking) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    quitAt(2);
    EXPECT_EQ(0, run({a}));
    EXPECT_TRUE(scripted::boxes().empty());
    ASSERT_EQ(1u, scripted::createdWindows().size());
    const scripted::CreatedWindow& window = scripted::createdWindows()[0];
    EXPECT_EQ(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, window.style);
    EXPECT_EQ(800, window.clientWidth);
    EXPECT_EQ(600, window.clientHeight);
    EXPECT_FALSE(scripted::displayModeChanged());
}

TEST_F(FileModeTest, TheUsersSettingsFileIsReadWithTheSameRules) {
    std::string settings = "Width = 640 // narrow\nheight=480\nfullscreen = maybe\nlanguage = 1\n";
    model("config/vertiko/init.txt", tds::Bytes(settings.begin(), settings.end()));
    scripted::answerBoxes({IDNO});
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    quitAt(2);
    EXPECT_EQ(0, run({a}));
    ASSERT_EQ(1u, scripted::boxes().size());
    EXPECT_EQ("Nastavenie obrazovky (pocas behu pomocou F1)", scripted::boxes()[0].caption);
    ASSERT_EQ(1u, scripted::createdWindows().size());
    EXPECT_EQ(640, scripted::createdWindows()[0].clientWidth);
    EXPECT_EQ(480, scripted::createdWindows()[0].clientHeight);
}

// Pixels where two frames differ, and the largest difference of those of them away from every
// edge of the first frame (its 3 x 3 neighbourhood within 24 levels in every channel), where
// the samples of the faces meeting inside the model average to the same colour within a level
// or two.
struct FrameDifference {
    int pixels = 0;
    int awayFromEdges = 0;
};

FrameDifference differenceOf(const scripted::Frame& straight, const scripted::Frame& other) {
    FrameDifference difference;
    if (straight.width != other.width || straight.height != other.height) return {-1, -1};
    for (int y = 1; y + 1 < straight.height; ++y)
        for (int x = 1; x + 1 < straight.width; ++x) {
            unsigned here = straight.rgbAt(x, y);
            if (here == other.rgbAt(x, y)) continue;
            ++difference.pixels;
            int contrast = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    for (int c = 0; c < 3; ++c)
                        contrast = std::max(contrast, std::abs(channel(straight.rgbAt(x + dx, y + dy), c) -
                                                               channel(here, c)));
            if (contrast > 24) continue;
            for (int c = 0; c < 3; ++c)
                difference.awayFromEdges =
                    std::max(difference.awayFromEdges, std::abs(channel(other.rgbAt(x, y), c) - channel(here, c)));
        }
    return difference;
}

// The window is made without samples of its own (a software renderer would pay for them in
// its start and in every frame): the first frames of a model go straight to it, the frames of
// a view at rest are multisampled, and those of a view being moved are not. A button held,
// even on a pointer that does not move, keeps them straight.
TEST_F(FileModeTest, FramesOfAViewAtRestAreSmoothedAndMovingOnesNot) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    scripted::Frame first, second, atRest, held, restedAgain;
    lookAfter(0, first);
    lookAfter(1, second);
    lookAfter(4, atRest);
    scripted::atIdle(6, {scripted::mouseButton(WM_LBUTTONDOWN, 400, 300, MK_LBUTTON)});
    lookAfter(8, held);
    scripted::atIdle(9, {scripted::mouseButton(WM_LBUTTONUP, 400, 300)});
    lookAfter(12, restedAgain);
    quitAt(13);
    EXPECT_EQ(0, run({a}));
    ASSERT_GT(first.width, 0);
    EXPECT_EQ(0, differenceOf(first, second).pixels) << "the second frame is drawn as the first";
    FrameDifference smoothed = differenceOf(second, atRest);
    EXPECT_GT(smoothed.pixels, 40) << "the frame at rest smooths the square's edges";
    EXPECT_LE(smoothed.awayFromEdges, 2) << "and nothing else";
    EXPECT_EQ(0, differenceOf(second, held).pixels) << "a held button draws straight";
    EXPECT_EQ(0, differenceOf(atRest, restedAgain).pixels) << "at rest again, smoothed again";
}

TEST_F(FileModeTest, TheSettingAntialiasNoLeavesEveryFrameStraight) {
    std::string settings = "antialias = no\n";
    model("config/vertiko/init.txt", tds::Bytes(settings.begin(), settings.end()));
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    scripted::Frame second, atRest;
    lookAfter(1, second);
    lookAfter(4, atRest);
    quitAt(6);
    EXPECT_EQ(0, run({a}));
    ASSERT_GT(second.width, 0);
    EXPECT_EQ(0, differenceOf(second, atRest).pixels);
    ASSERT_EQ(1u, scripted::createdWindows().size());
}

// A frame that runs past its budget (a clock that moves a second at each reading) while a key
// waits shows what it has, here nothing of the model, and the key is answered at the next frame
// (Space: the next file). Without the key, the same slow frame is drawn whole.
TEST_F(FileModeTest, ASlowFrameEndsEarlyWhenAKeyWaitsAndTheKeyIsAnsweredNext) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    std::string b = model("b.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, teal));
    for (bool keyWaits : {false, true}) {
        scripted::reset();
        scripted::setIdleLimit(200);
        blackBackground = true;
        scripted::advanceCounterOnEachRead(1000000);
        if (keyWaits)
            scripted::atCall("GetQueueStatus", [] {
                if (scripted::callsStartingWith("GetQueueStatus").size() == 1) scripted::post(keyDown(VK_SPACE));
            });
        scripted::Frame slow;
        std::string titleAfter;
        lookAfter(0, slow);
        scripted::atIdle(2, [&titleAfter] { titleAfter = scripted::windowTitle(); });
        quitAt(2);
        EXPECT_EQ(0, run({a, b}));
        ASSERT_EQ(viewWidth, slow.width);
        int modelPixels = 0;
        for (int y = 0; y < slow.height; ++y)
            for (int x = 0; x < slow.width; ++x)
                if (slow.rgbAt(x, y) != 0) ++modelPixels;
        if (keyWaits) {
            EXPECT_LT(modelPixels, 200) << "nothing of the model but the cursor's cross";
            EXPECT_EQ("Vertiko - b.3ds", titleAfter);
        } else {
            EXPECT_GT(modelPixels, 20000);
            EXPECT_EQ("Vertiko - a.3ds", titleAfter);
        }
    }
}

TEST_F(FileModeTest, DigitsSpaceAndBackspacePageThroughTheFilesAndTheTitleFollows) {
    std::vector<std::string> files;
    for (int i = 1; i <= 11; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.3ds", i);
        files.push_back(model(name, squareModel(0, 0, 0, 1, Plane::FacesZUp, orange)));
    }
    scripted::atIdle(1, {keyDown(VK_SPACE)});
    scripted::atIdle(2, {keyUp(VK_SPACE), keyDown(VK_BACK)});
    scripted::atIdle(3, {keyUp(VK_BACK), keyDown(VK_BACK)});     // wraps to the last file
    scripted::atIdle(4, {keyUp(VK_BACK), keyDown(VK_SPACE)});    // and back to the first
    scripted::atIdle(5, {keyUp(VK_SPACE), keyDown('0')});        // file 10
    scripted::atIdle(7, {keyUp('0'), keyDown('3'), keyDown('7')});  // 3 wins over 7
    scripted::atIdle(9, {keyUp('3'), keyUp('7')});
    scripted::atIdle(10, {keyDown(VK_SPACE)});
    quitAt(12);
    EXPECT_EQ(0, run(files));
    std::vector<std::string> expected = {"Vertiko - f01.3ds", "Vertiko - f02.3ds",
                                         "Vertiko - f01.3ds", "Vertiko - f11.3ds",
                                         "Vertiko - f01.3ds", "Vertiko - f10.3ds",
                                         "Vertiko - f03.3ds", "Vertiko - f04.3ds"};
    EXPECT_EQ(expected, titles());
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(FileModeTest, DigitsPastTheEndOfTheListChangeNothing) {
    std::string a = model("models/a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    std::string b = model("models/b.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, teal));
    scripted::atIdle(1, {keyDown('2')});
    scripted::atIdle(2, {keyUp('2'), keyDown('5')});
    scripted::atIdle(3, {keyUp('5'), keyDown('0')});
    quitAt(5);
    EXPECT_EQ(0, run({a, b}));
    // The title names the file without its folders.
    std::vector<std::string> expected = {"Vertiko - a.3ds", "Vertiko - b.3ds"};
    EXPECT_EQ(expected, titles());
}

struct FitCase {
    const char* name;
    double cx, cy, cz, half;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FileModeFit : public FileModeTest, public ::testing::WithParamInterface<FitCase> {};

// A square seen straight from the front is framed: it fills 90 % of the view's height (the side
// it fills first), 540 of 600 pixels, in the middle.
TEST_P(FileModeFit, TheModelIsCentredAndFillsMostOfTheHeightLitAsAnyOther) {
    const FitCase& c = GetParam();
    std::string a = model("a.3ds", squareModel(c.cx, c.cy, c.cz, c.half, Plane::FacesZUp, orange));
    blackBackground = true;
    frontViewAt(0);
    scripted::Frame picture;
    lookAfter(2, picture);
    quitAt(3);
    EXPECT_EQ(0, run({a}));
    ASSERT_EQ(viewWidth, picture.width);
    const double expectedSide = framedShare * viewHeight;
    Extent vertical = columnExtent(picture, probeX, 20);
    EXPECT_NEAR(expectedSide, vertical.length(), 3);
    EXPECT_NEAR(viewHeight / 2.0, vertical.middle(), 1.5);
    Extent horizontal = rowExtent(picture, probeY);
    EXPECT_NEAR(expectedSide, horizontal.length(), 3);
    EXPECT_NEAR(viewWidth / 2.0, horizontal.middle(), 1.5);
    // Normals stay unit length under the scale: lit as an unscaled model at the centre is,
    // ambient 0.3 plus the headlight straight on.
    unsigned centre = picture.rgbAt(probeX, probeY);
    EXPECT_TRUE(near(centre, lit(orange, 1.3f), 4)) << hex(centre);
}

const FitCase fitCases[] = {
    {"TinyFarFromTheOrigin", 120.0, -250.0, 80.0, 0.004},
    {"Huge", 2.0e5, 1.0e5, -3.0e5, 6.0e4},
    {"OffCentre", 3.0, 4.0, -2.0, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Models, FileModeFit, ::testing::ValuesIn(fitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileModeTest, TheFirstPictureDoesNotWaitForTheCompiledListAndMatchesIt) {
    // The third frame, at rest, would be smoothed.
    std::string settings = "antialias = no\n";
    model("config/vertiko/init.txt", tds::Bytes(settings.begin(), settings.end()));
    std::string a = model("a.3ds", squareModel(3, 4, -2, 1, Plane::FacesZUp, orange));
    scripted::Frame first, compiled, replayed;
    lookAfter(0, first);
    lookAfter(1, compiled);
    lookAfter(2, replayed);
    int listsAfterFirst = -1, listsAfterSecond = -1;
    scripted::atIdle(1, [&] { listsAfterFirst = modelLists(); });
    scripted::atIdle(2, [&] { listsAfterSecond = modelLists(); });
    quitAt(3);
    EXPECT_EQ(0, run({a}));
    EXPECT_EQ(0, listsAfterFirst) << "the first draw compiled";
    EXPECT_EQ(1, listsAfterSecond);
    ASSERT_EQ(viewWidth, first.width);
    EXPECT_TRUE(first.rgb == compiled.rgb);
    EXPECT_TRUE(first.rgb == replayed.rgb);
    EXPECT_TRUE(litAs(first.rgbAt(probeX, probeY), orange));
}

TEST_F(FileModeTest, UTurnsTheShownFileToYUpAndEachFileKeepsItsAxis) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesYUp, orange));
    std::string b = model("b.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, teal));
    scripted::Frame edgeOn, turned, other, back;
    frontViewAt(0);
    lookAfter(0, edgeOn);
    scripted::atIdle(1, {keyDown('U')});
    lookAfter(1, turned);
    scripted::atIdle(2, {keyUp('U'), keyDown(VK_SPACE)});
    lookAfter(2, other);
    scripted::atIdle(3, {keyUp(VK_SPACE), keyDown(VK_BACK)});
    lookAfter(3, back);
    quitAt(4);
    EXPECT_EQ(0, run({a, b}));
    EXPECT_TRUE(backgroundGrey(edgeOn.rgbAt(probeX, probeY))) << "seen edge-on with Z up";
    EXPECT_TRUE(near(turned.rgbAt(probeX, probeY), lit(orange, 1.3f), 4))
        << hex(turned.rgbAt(probeX, probeY));
    EXPECT_TRUE(near(other.rgbAt(probeX, probeY), lit(teal, 1.3f), 4)) << "b keeps Z up";
    EXPECT_TRUE(near(back.rgbAt(probeX, probeY), lit(orange, 1.3f), 4)) << "a kept Y up";
}

// Without --up the window shows a file with the axis up that its model shows: a converted
// file's tall box stands; U turns it over all the same, and back.
TEST_F(FileModeTest, WithoutAnAxisGivenTheModelShowsWhichIsUpAndUStillTurnsIt) {
    tds::Mesh mesh;
    mesh.name = "tall";
    for (int i = 0; i < 8; ++i)
        mesh.points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 3.0f : -3.0f, i & 4 ? 0.6f : -0.6f});
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    tds::MaterialGroup group;
    group.material = "paint";
    for (const auto& q : quads) {
        for (uint16_t f : {uint16_t(mesh.faces.size()), uint16_t(mesh.faces.size() + 1)}) group.faces.push_back(f);
        mesh.faces.push_back({q[0], q[1], q[2]});
        mesh.faces.push_back({q[0], q[2], q[3]});
    }
    mesh.groups.push_back(group);
    tds::Material paint;
    paint.name = "paint";
    std::string a = model("tall.3ds", tds::modelFile({paint}, {mesh}));
    blackBackground = true;
    scripted::Frame start, turned;
    lookAfter(0, start);
    scripted::atIdle(1, {keyDown('U')});
    lookAfter(1, turned);
    quitAt(2);
    ViewerOptions options = fileOptions({a});
    options.fontSheet = "data/font.bmp";
    options.background.kind = Background::Kind::Black;
    options.upFromModel = true;
    EXPECT_EQ(0, runViewer(GetModuleHandleA(nullptr), options));
    auto tall = [](const scripted::Frame& frame) {
        return columnExtent(frame, frame.width / 2, 20).length() > 2 * rowExtent(frame, frame.height / 2).length();
    };
    EXPECT_TRUE(tall(start));
    EXPECT_FALSE(tall(turned));
}

// --up y: every file starts with Y up, and U still turns the shown one back to Z up.
TEST_F(FileModeTest, StartingWithYUpShowsEveryFileWithYUpUntilUTurnsIt) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesYUp, orange));
    std::string b = model("b.3ds", squareModel(0, 0, 0, 1, Plane::FacesYUp, teal));
    scripted::Frame first, second, turned;
    frontViewAt(0);
    lookAfter(0, first);
    scripted::atIdle(1, {keyDown(VK_SPACE)});
    lookAfter(1, second);
    scripted::atIdle(2, {keyUp(VK_SPACE), keyDown('U')});
    lookAfter(2, turned);
    quitAt(3);
    ViewerOptions options = fileOptions({a, b});
    options.fontSheet = "data/font.bmp";
    options.startYUp = true;
    EXPECT_EQ(0, runViewer(GetModuleHandleA(nullptr), options));
    EXPECT_TRUE(near(first.rgbAt(probeX, probeY), lit(orange, 1.3f), 4))
        << hex(first.rgbAt(probeX, probeY));
    EXPECT_TRUE(near(second.rgbAt(probeX, probeY), lit(teal, 1.3f), 4))
        << hex(second.rgbAt(probeX, probeY));
    EXPECT_TRUE(backgroundGrey(turned.rgbAt(probeX, probeY))) << "U turns it to Z up: edge-on";
}

TEST_F(FileModeTest, F1KeepsTheListTheShownFileAndItsUpAxis) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    std::string b = model("b.3ds", squareModel(0, 0, 0, 1, Plane::FacesYUp, teal));
    std::string c = model("c.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, plum));
    scripted::atIdle(1, {keyDown(VK_SPACE)});
    scripted::atIdle(2, {keyUp(VK_SPACE), keyDown('U')});
    scripted::atIdle(3, {keyUp('U'), keyDown(VK_F1)});
    scripted::Frame recreated, next;
    std::string recreatedTitle;
    lookAfter(4, recreated, &recreatedTitle);
    scripted::atIdle(5, {keyUp(VK_F1), keyDown(VK_SPACE)});
    scripted::atIdle(6, {keyUp(VK_SPACE), keyDown(VK_SPACE)});
    lookAfter(6, next);
    quitAt(7);
    EXPECT_EQ(0, run({a, b, c}));
    ASSERT_EQ(2u, scripted::createdWindows().size());
    EXPECT_EQ("Vertiko - b.3ds", recreatedTitle);
    EXPECT_TRUE(litAs(recreated.rgbAt(probeX, probeY), teal))
        << hex(recreated.rgbAt(probeX, probeY));
    EXPECT_EQ("Vertiko - a.3ds", titles().back());
    EXPECT_TRUE(litAs(next.rgbAt(probeX, probeY), orange)) << "c, then a again";
}

TEST_F(FileModeTest, FilesThatCannotBeShownNameTheirProblemAndTheViewerGoesOn) {
    std::string good = model("good.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    ASSERT_TRUE(folder.write("notes.3ds", "plain text, no chunks"));
    ASSERT_TRUE(folder.write("empty.3ds", ""));
    ASSERT_EQ(0, mkfifo((folder.path() + "/pipe.3ds").c_str(), 0600));
    for (int i = 1; i <= 4; ++i) scripted::atIdle(i, {keyDown(VK_SPACE)});
    scripted::Frame problem;
    lookAfter(1, problem);
    quitAt(6);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, run({good, "notes.3ds", "gone.3ds", "pipe.3ds", "empty.3ds"}));
    std::string errors = testing::internal::GetCapturedStderr();
    std::vector<std::string> expected = {
        "Vertiko - good.3ds", "Vertiko - notes.3ds (not a .3ds file)",
        "Vertiko - gone.3ds (cannot be read)", "Vertiko - pipe.3ds (cannot be read)",
        "Vertiko - empty.3ds (not a .3ds file)"};
    EXPECT_EQ(expected, titles());
    EXPECT_TRUE(scripted::boxes().empty());
    for (const char* name : {"notes.3ds", "gone.3ds", "pipe.3ds", "empty.3ds"})
        EXPECT_NE(std::string::npos, errors.find(name)) << errors;
    EXPECT_TRUE(backgroundGrey(problem.rgbAt(probeX, probeY))) << "an empty view";
}

// A key pressed and released between two frames still acts once, at the next frame: Space,
// a digit, U, then Esc, each a tap that no frame sees held.
TEST_F(FileModeTest, QuickTapsActOnceAtTheNextFrame) {
    std::vector<std::string> files;
    for (const char* name : {"a.3ds", "b.3ds", "c.3ds"})
        files.push_back(model(name, squareModel(0, 0, 0, 1, Plane::FacesZUp, orange)));
    auto tap = [](WPARAM key) { return std::vector<scripted::Message>{keyDown(key), keyUp(key)}; };
    scripted::atIdle(1, tap(VK_SPACE));
    scripted::atIdle(3, tap('3'));
    scripted::atIdle(5, tap(VK_BACK));
    bool yUpAfterTap = false, keysClearAfterTaps = false;
    scripted::atIdle(7, tap('U'));
    scripted::atIdle(8, [&] {
        yUpAfterTap = scene && scene->fileScene && scene->fileScene->shelf.shownYUp();
        keysClearAfterTaps = !keys[VK_SPACE] && !keys['3'] && !keys[VK_BACK] && !keys['U'];
    });
    scripted::atIdle(9, tap(VK_ESCAPE));
    EXPECT_EQ(0, run(files));
    std::vector<std::string> expected = {"Vertiko - a.3ds", "Vertiko - b.3ds", "Vertiko - c.3ds",
                                         "Vertiko - b.3ds"};
    EXPECT_EQ(expected, titles());
    EXPECT_TRUE(yUpAfterTap);
    EXPECT_TRUE(keysClearAfterTaps) << "a tap holds its key for one frame only";
    EXPECT_LT(scripted::idleCount(), 20) << "the tap of Esc ended the viewer";
}

// File names are bytes: the title shows them as UTF-8 where they are, with U+FFFD for every
// byte that is not and for every control character, and it always names the file shown.
TEST_F(FileModeTest, TitlesNameEveryFileInValidUtf8WithoutControlCharacters) {
    const char* const names[] = {"a\x96.3ds", "b\xE2\x80\x93" "c.3ds", "d\x1B]0;x\x07.3ds",
                                 "e\xC2\x9B" "2J.3ds", "f\x9B.3ds", "g\r\nh.3ds"};
    std::vector<std::string> files;
    for (const char* name : names) files.push_back(model(name, squareModel(0, 0, 0, 1, Plane::FacesZUp, orange)));
    for (int i = 1; i <= 5; ++i) scripted::atIdle(i, {keyDown(VK_SPACE)});
    quitAt(7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, run(files));
    testing::internal::GetCapturedStderr();
    const std::string unknown = "\xEF\xBF\xBD";
    std::vector<std::string> expected = {
        "Vertiko - a" + unknown + ".3ds", "Vertiko - b\xE2\x80\x93" "c.3ds",
        "Vertiko - d" + unknown + "]0;x" + unknown + ".3ds", "Vertiko - e" + unknown + "2J.3ds",
        "Vertiko - f" + unknown + ".3ds", "Vertiko - g" + unknown + unknown + "h.3ds"};
    EXPECT_EQ(expected, titles());
}

// Stored texture names and file names reach standard error escaped: none can forge a line,
// retitle the terminal or start a control sequence.
TEST_F(FileModeTest, NamesOnStandardErrorAreEscaped) {
    const char* const textures[] = {"x.png\r\nvertiko: all textures loaded", "\033]0;TEXT\007",
                                    "y\x9B" "2J"};
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(model("m" + std::to_string(i) + ".3ds",
                              squareModel(0, 0, 0, 1, Plane::FacesZUp, orange, textures[i])));
    files.push_back("gone\x1B[2J.3ds");
    for (int i = 1; i <= 3; ++i) scripted::atIdle(i, {keyDown(VK_SPACE)});
    quitAt(5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, run(files));
    std::string errors = testing::internal::GetCapturedStderr();
    for (char c : errors) {
        unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7F)) << "raw byte " << int(byte) << " in\n" << errors;
    }
    for (const char* shown : {"texture \"x.png\\x0d\\x0avertiko: all textures loaded\" is not found",
                              "texture \"\\x1b]0;TEXT\\x07\" is not found", "texture \"y\\x9b2J\" is not found",
                              "gone\\x1b[2J.3ds"})
        EXPECT_NE(std::string::npos, errors.find(shown)) << shown << " in\n" << errors;
}

TEST_F(FileModeTest, OnlyAFewModelsStayLoadedWhilePagingThroughManyFiles) {
    std::vector<std::string> files;
    for (int i = 0; i < 9; ++i)
        files.push_back(model("m" + std::to_string(i) + ".3ds",
                              squareModel(0, 0, 0, 1, Plane::FacesZUp, i % 2 ? orange : teal)));
    int mostLoaded = 0;
    for (int i = 1; i <= 12; ++i) {
        scripted::atIdle(i, {keyDown(i <= 10 ? VK_SPACE : VK_BACK)});
        scripted::atIdle(i, [&mostLoaded] {
            if (scene && scene->fileScene)
                mostLoaded = std::max(mostLoaded, scene->fileScene->shelf.loadedCount());
        });
    }
    scripted::Frame last;
    lookAfter(12, last);
    quitAt(14);
    EXPECT_EQ(0, run(files));
    EXPECT_EQ(ModelShelf::loadedAtMost, mostLoaded);
    // Ten steps forward then two back: file 8 (m8 is teal), shown again after it was unloaded.
    EXPECT_EQ("Vertiko - m8.3ds", titles().back());
    EXPECT_TRUE(litAs(last.rgbAt(probeX, probeY), teal));
}

// The textured material is the 101st: past the table of a hundred that the demo's drawing uses.
TEST_F(FileModeTest, AModelLeavingTheShelfTakesItsTexturesWithIt) {
    imagefile::Picture picture;
    picture.width = picture.height = 2;
    picture.rgb.assign(12, 200);
    ASSERT_TRUE(imagefile::writeBytes(folder.path() + "/wood.bmp", imagefile::bmp24(picture)));
    std::vector<std::string> files;
    for (int i = 0; i < ModelShelf::loadedAtMost + 1; ++i)
        files.push_back(model("m" + std::to_string(i) + ".3ds",
                              squareModel(0, 0, 0, 1, Plane::FacesZUp, orange, "wood.bmp", 100)));
    GLuint firstTexture = 0;
    GLboolean aliveWhileShown = GL_FALSE, aliveAfterLeaving = GL_TRUE;
    scripted::atIdle(2, [&] {
        Model* shown = scene->fileScene->shelf.shownModel();
        ASSERT_EQ(101u, shown->materialTextures.size());
        firstTexture = shown->materialTextures[100].name;
        aliveWhileShown = glIsTexture(firstTexture);
    });
    for (int i = 3; i < 3 + ModelShelf::loadedAtMost; ++i) scripted::atIdle(i, {keyDown(VK_SPACE)});
    const int after = 4 + ModelShelf::loadedAtMost;
    scripted::atIdle(after, [&] { aliveAfterLeaving = glIsTexture(firstTexture); });
    quitAt(after + 1);
    EXPECT_EQ(0, run(files));
    EXPECT_NE(0u, firstTexture);
    EXPECT_EQ(GL_TRUE, aliveWhileShown);
    EXPECT_EQ(GL_FALSE, aliveAfterLeaving) << "the first model's texture outlived it";
}

TEST_F(FileModeTest, DroppedFilesAndFoldersReplaceTheListAndTheFirstIsShown) {
    std::string a = model("a.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, orange));
    model("dropped/y.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, plum));
    model("dropped/X.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, teal));
    model("z.3ds", squareModel(0, 0, 0, 1, Plane::FacesZUp, plum));
    scripted::atIdle(2, [] { droppedPaths = {"dropped", "missing.3ds", "z.3ds"}; });
    scripted::Frame dropped;
    lookAfter(2, dropped);
    for (int i = 3; i <= 5; ++i) scripted::atIdle(i, {keyDown(VK_SPACE)});
    quitAt(7);
    EXPECT_EQ(0, run({a}));
    std::vector<std::string> expected = {"Vertiko - a.3ds", "Vertiko - X.3ds", "Vertiko - y.3ds",
                                         "Vertiko - z.3ds", "Vertiko - X.3ds"};
    EXPECT_EQ(expected, titles());
    EXPECT_TRUE(litAs(dropped.rgbAt(probeX, probeY), teal));
    EXPECT_TRUE(droppedPaths.empty());
    EXPECT_EQ(1u, scripted::createdWindows().size()) << "the window stays";
}

// The panel lists the ways to move of the camera of the moment (orbit, then fly after F) and
// the keys of the files, in English and after Ctrl+L in Slovak.
TEST_F(FileModeTest, TheHelpPanelListsTheKeysOfTheCameraOfTheMomentInBothLanguages) {
    ASSERT_TRUE(folder.write("notes.3ds", "no model: the panel over black"));
    blackBackground = true;
    scripted::atIdle(1, {keyDown('H')});
    scripted::atIdle(2, {keyDown(VK_CONTROL), keyDown('L')});
    scripted::atIdle(3, {keyUp(VK_CONTROL), keyUp('L'), keyDown('F')});
    scripted::atIdle(4, {keyDown(VK_CONTROL), keyDown('L')});
    scripted::Frame orbitEnglish, orbitSlovak, flySlovak, flyEnglish;
    lookAfter(1, orbitEnglish);
    lookAfter(2, orbitSlovak);
    lookAfter(3, flySlovak);
    lookAfter(4, flyEnglish);
    quitAt(5);
    EXPECT_EQ(0, run({"notes.3ds"}));
    struct Line {
        int row;
        char english, slovak;
        const scripted::Frame *inEnglish, *inSlovak;
    };
    // The first letter of the line, in glyph set 1 (white) at column 5.
    const Line lines[] = {
        {4, 'L', 'L', &orbitEnglish, &orbitSlovak},   // left drag turns
        {8, 'A', 'S', &orbitEnglish, &orbitSlovak},   // arrows
        {9, 'K', 'N', &orbitEnglish, &orbitSlovak},   // keypad views
        {13, 'F', 'F', &orbitEnglish, &orbitSlovak},  // F: the fly camera
        {15, '1', '1', &orbitEnglish, &orbitSlovak},  // the files
        {16, 'S', 'M', &orbitEnglish, &orbitSlovak},
        {19, 'E', 'E', &orbitEnglish, &orbitSlovak},  // edges
        {21, 'I', 'I', &orbitEnglish, &orbitSlovak},  // facts
        {22, 'N', 'N', &orbitEnglish, &orbitSlovak},  // the frame rate
        {23, 'H', 'H', &orbitEnglish, &orbitSlovak},  // this help
        {24, 'C', 'C', &orbitEnglish, &orbitSlovak},  // Ctrl+L: the other language
        {25, 'F', 'F', &orbitEnglish, &orbitSlovak},  // F1: full screen
        {26, 'F', 'F', &orbitEnglish, &orbitSlovak},  // F12: the picture
        {27, 'E', 'E', &orbitEnglish, &orbitSlovak},  // Esc: quit
        {4, 'U', 'S', &flyEnglish, &flySlovak},       // flying forward and back
        {5, 'M', 'M', &flyEnglish, &flySlovak},       // the mouse turns
        {8, 'F', 'F', &flyEnglish, &flySlovak},       // F: back to the orbit camera
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message() << "row " << line.row << " " << line.english);
        unsigned inEnglish = demo::glyphColour(line.english - 32 + 128);
        unsigned inSlovak = demo::glyphColour(line.slovak - 32 + 128);
        unsigned seenEnglish = line.inEnglish->rgbAt(11 * 5 + 3, 584 - 16 * line.row + 8);
        unsigned seenSlovak = line.inSlovak->rgbAt(11 * 5 + 3, 584 - 16 * line.row + 8);
        EXPECT_TRUE(near(seenEnglish, inEnglish, 3))
            << hex(seenEnglish) << " not " << hex(inEnglish);
        EXPECT_TRUE(near(seenSlovak, inSlovak, 3)) << hex(seenSlovak) << " not " << hex(inSlovak);
    }
}

namespace {

// Whether the frame shows the glyphs of `text`'s characters from column on, in glyph set `set`,
// at the given row of the 800 x 600 text space: each looked at where the next does not cover
// it (glyphs 16 wide stand 11 apart).
bool showsText(const scripted::Frame& frame, int row, int column, int set, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned seen = frame.rgbAt(11 * (column + int(i)) + 8, 584 - 16 * row + 8);
        if (!near(seen, demo::glyphColour(text[i] - 32 + 128 * set), 3)) return false;
    }
    return true;
}

// Pixels that are not black in the corner where the frame rate stands, above any panel.
int cornerPixels(const scripted::Frame& frame) {
    int count = 0;
    for (int y = frame.height - 14; y < frame.height; ++y)
        for (int x = 0; x < 60; ++x)
            if (frame.rgbAt(x, y) != 0) ++count;
    return count;
}

}  // namespace

// A tap of H shows the help until the next tap; the frame rate is hidden until N shows it, and
// N hides it again.
TEST_F(FileModeTest, HTogglesTheHelpAndNTheFrameRateWhichStartsHidden) {
    ASSERT_TRUE(folder.write("notes.3ds", "no model: the panels over black"));
    blackBackground = true;
    auto tap = [](int at, WPARAM key) {
        scripted::atIdle(at, {keyDown(key)});
        scripted::atIdle(at + 1, {keyUp(key)});
    };
    tap(1, 'H');
    tap(4, 'H');
    tap(6, 'N');
    tap(8, 'N');
    scripted::Frame start, helped, stillHelped, unhelped, rated, unrated;
    lookAfter(0, start);
    lookAfter(1, helped);
    lookAfter(3, stillHelped);
    lookAfter(4, unhelped);
    lookAfter(6, rated);
    lookAfter(8, unrated);
    quitAt(10);
    EXPECT_EQ(0, run({"notes.3ds"}));
    const struct {
        const char* when;
        const scripted::Frame* frame;
        bool help, rate;
    } cases[] = {{"at the start", &start, false, false}, {"after H", &helped, true, false},
                 {"H released", &stillHelped, true, false}, {"H again", &unhelped, false, false},
                 {"after N", &rated, false, true}, {"N again", &unrated, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.help, showsText(*c.frame, 3, 3, 0, "Orbit")) << c.when;
        EXPECT_EQ(c.rate, cornerPixels(*c.frame) > 0) << c.when;
    }
}

// The facts panel of a file that could not be read names the file and its problem.
TEST_F(FileModeTest, TheFactsOfAFileThatFailedNameItAndItsProblem) {
    ASSERT_TRUE(folder.write("notes.3ds", "plain text, no chunks"));
    blackBackground = true;
    scripted::atIdle(1, {keyDown('I')});
    scripted::atIdle(2, {keyUp('I'), keyDown(VK_SPACE)});
    scripted::Frame notA3ds, missing;
    lookAfter(1, notA3ds);
    lookAfter(2, missing);
    quitAt(4);
    EXPECT_EQ(0, run({"notes.3ds", "gone.3ds"}));
    const struct {
        const scripted::Frame* frame;
        const char *name, *problem;
    } cases[] = {{&notA3ds, "notes.3ds", "not"}, {&missing, "gone.3ds", "cannot"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(showsText(*c.frame, 2, 3, 0, "File:")) << c.name;
        EXPECT_TRUE(showsText(*c.frame, 2, 22, 1, c.name)) << c.name;
        EXPECT_TRUE(showsText(*c.frame, 3, 3, 0, "Problem:")) << c.name;
        EXPECT_TRUE(showsText(*c.frame, 3, 22, 1, c.problem)) << c.name;  // its first word
    }
}

TEST(FileModeDemo, ADropOnTheDemoOpensTheDroppedFilesByName) {
    scripted::reset();
    demo::DemoFolder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = no\n"));
    ASSERT_TRUE(tds::writeFile(folder.path() + "/mine.3ds",
                               squareModel(40, 40, 40, 10, Plane::FacesZUp, orange)));
    scripted::atIdle(2, [] { droppedPaths = {"mine.3ds"}; });
    scripted::Frame dropped;
    scripted::atIdle(4, [&dropped] { dropped = scripted::presentedFrame(); });
    scripted::atIdle(5, {keyDown(VK_ESCAPE)});
    char noArguments[] = "";
    EXPECT_EQ(0, WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW));
    std::vector<std::string> expected = {"Vertiko - mine.3ds"};
    EXPECT_EQ(expected, titles());
    // Fitted: the model, far from where the demo's camera looks, fills the centre.
    EXPECT_TRUE(litAs(dropped.rgbAt(probeX, probeY), orange))
        << hex(dropped.rgbAt(probeX, probeY));
}
