// Pictures without a window (--output): fixture models checked by their pixels, every demo model,
// the errors, and the picture held against the window's first frame of the same file.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "app/file_options.h"
#include "app/shell.h"
#include "inspect/orbit_camera.h"
#include "options/viewer_options.h"
#include "picture/model_picture.h"
#include "platform/headless/headless_gl.h"
#include "platform/scripted/scripted.h"
#include "tests/model/case_names.h"
#include "tests/scene/frames_for_viewing.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// A PNG read back as a frame (bottom row first, as the window's frames are); width 0 when the
// file is no PNG.
scripted::Frame readPicture(const std::string& path) {
    scripted::Frame frame;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return frame;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> topFirst(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, topFirst.data(), 0, nullptr)) return frame;
    frame.width = int(image.width);
    frame.height = int(image.height);
    size_t row = size_t(frame.width) * 3;
    for (int y = frame.height - 1; y >= 0; --y)
        frame.rgb.insert(frame.rgb.end(), topFirst.begin() + long(y * row),
                         topFirst.begin() + long((y + 1) * row));
    return frame;
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The plane a square lies in, in the file's coordinates: y = constant faces the start camera
// with Z up (the default), z = constant with Y up.
enum class Plane { FacesZUp, FacesYUp };

struct Square {
    double cx = 0, cy = 0, cz = 0, half = 1;
    Plane plane = Plane::FacesZUp;
};

// A square of cells x cells cells with texture coordinates from 0 to 1 along file x and the other
// axis. Faces of columns left of the middle get material `left`, the others `right`.
tds::Mesh squareMesh(const Square& s, const std::string& left, const std::string& right,
                     int cells = 8) {
    tds::Mesh mesh;
    mesh.name = "square";
    const int side = cells + 1;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            double u = -s.half + 2 * s.half * column / cells;
            double v = -s.half + 2 * s.half * row / cells;
            if (s.plane == Plane::FacesZUp)
                mesh.points.push_back({float(s.cx + u), float(s.cy), float(s.cz + v)});
            else
                mesh.points.push_back({float(s.cx + u), float(s.cy + v), float(s.cz)});
            mesh.uvs.push_back({float(column) / cells, float(row) / cells});
        }
    tds::MaterialGroup leftGroup{left, {}}, rightGroup{right, {}};
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            tds::addGridCell(mesh, column < cells / 2 ? leftGroup : rightGroup, row, column, side);
    mesh.groups.push_back(leftGroup);
    if (right != left) mesh.groups.push_back(rightGroup);
    else mesh.groups[0].faces.insert(mesh.groups[0].faces.end(), rightGroup.faces.begin(),
                                     rightGroup.faces.end());
    return mesh;
}

tds::Material colour(const std::string& name, unsigned rgb, const std::string& texture = "") {
    tds::Material material;
    material.name = name;
    material.r = uint8_t(rgb >> 16);
    material.g = uint8_t(rgb >> 8);
    material.b = uint8_t(rgb);
    material.textureFile = texture;
    return material;
}

tds::Bytes squareOfOneColour(const Square& square, unsigned rgb) {
    return tds::modelFile({colour("paint", rgb)}, {squareMesh(square, "paint", "paint")});
}

// A picture whose left half is red and right half blue.
std::vector<uint8_t> redBlueTexture() {
    imagefile::Picture picture;
    picture.width = 16;
    picture.height = 16;
    picture.rgb.resize(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.set(x, y, x < 8 ? 220 : 0, 0, x < 8 ? 0 : 220);
    return imagefile::bmp24(picture);
}

int litPixels(const scripted::Frame& frame) {
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.rgbAt(x, y) != 0) ++count;
    return count;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
    }

    // The options --output gives for the file, at the given size, over black (--background
    // '#000000'), so that the model is where the picture is not black.
    ViewerOptions pictureOf(const std::string& model, int width = 800, int height = 600) {
        ViewerOptions options = fileOptions({model});
        options.picturePath = folder.path() + "/picture.png";
        options.pictureWidth = width;
        options.pictureHeight = height;
        options.background.kind = Background::Kind::Colour;
        return options;
    }

    // Writes the picture; the frame is empty (and the failure reported) when it was not.
    scripted::Frame render(const ViewerOptions& options) {
        std::FILE* err = std::tmpfile();
        int status = writeModelPicture(options, err);
        std::rewind(err);
        std::string messages = readAll(err);
        std::fclose(err);
        EXPECT_EQ(0, status) << messages;
        scripted::Frame frame = readPicture(options.picturePath);
        saveForViewing(frame, "picture");
        return frame;
    }

    // The whole model's picture (read once, drawn in one context), in a context of its own;
    // drawn at `factor` times its size and averaged down when factor is above 1.
    scripted::Frame drawWhole(const ViewerOptions& given, int factor = 1) {
        scripted::Frame frame;
        std::string error;
        headless::PbufferContext context;
        ViewerOptions options = given;
        options.pictureWidth *= factor;
        options.pictureHeight *= factor;
        EXPECT_TRUE(context.create(options.pictureWidth, options.pictureHeight, error) &&
                    context.makeCurrent(error))
            << error;
        ModelLoadProblem problem = ModelLoadProblem::CannotOpen;
        drawModelPicture(options, problem);
        EXPECT_EQ(ModelLoadProblem::None, problem);
        EXPECT_TRUE(headless::readCurrentPixels(frame.width, frame.height, frame.rgb));
        averageSquares(frame.rgb, frame.width, frame.height, factor);
        saveForViewing(frame, "whole");
        return frame;
    }

    TempFolder folder;
};

TEST_F(PictureTest, ATexturedQuadShowsItsTextureLitByTheHeadlight) {
    folder.write("maps/redblue.bmp", redBlueTexture());
    tds::Bytes model = tds::modelFile({colour("tex", 0xC8C8C8, "REDBLUE.BMP")},
                                      {squareMesh(Square(), "tex", "tex")});
    folder.write("quad.3ds", model);
    scripted::Frame frame = render(pictureOf("quad.3ds"));
    ASSERT_EQ(800, frame.width);
    ASSERT_EQ(600, frame.height);
    unsigned left = frame.rgbAt(330, 300), right = frame.rgbAt(470, 300);
    EXPECT_GT(channel(left, 0), 150) << hex(left);
    EXPECT_LT(channel(left, 2), 20) << hex(left);
    EXPECT_GT(channel(right, 2), 150) << hex(right);
    EXPECT_LT(channel(right, 0), 20) << hex(right);
    EXPECT_EQ(0u, frame.rgbAt(20, 20)) << "the background is black";
}

TEST_F(PictureTest, TwoMaterialGroupsEachShowTheirOwnColour) {
    tds::Bytes model = tds::modelFile({colour("red", 0xC00000), colour("green", 0x00C000)},
                                      {squareMesh(Square(), "red", "green")});
    folder.write("groups.3ds", model);
    scripted::Frame frame = render(pictureOf("groups.3ds"));
    unsigned left = frame.rgbAt(330, 300), right = frame.rgbAt(470, 300);
    EXPECT_GT(channel(left, 0), 100) << hex(left);
    EXPECT_EQ(0, channel(left, 1)) << hex(left);
    EXPECT_GT(channel(right, 1), 100) << hex(right);
    EXPECT_EQ(0, channel(right, 0)) << hex(right);
}

// The start view frames the square: its projection fills 0.9 of the picture's binding side.
struct FarCase {
    const char* name;
    Square square;
    bool yUp;
    int width, height;
};

class FarAwayModel : public PictureTest, public ::testing::WithParamInterface<FarCase> {};

// Seen from the front, to the right and above, the square fills most of the side of the picture
// it fills first and stands in its middle, whatever its size, its place and the picture's shape.
TEST_P(FarAwayModel, IsFittedToTheMiddleOfThePicture) {
    const FarCase& c = GetParam();
    folder.write("far.3ds", squareOfOneColour(c.square, 0xB46414));
    ViewerOptions options = pictureOf("far.3ds", c.width, c.height);
    options.startYUp = c.yUp;
    scripted::Frame frame = render(options);
    ASSERT_EQ(c.width, frame.width);
    ASSERT_EQ(c.height, frame.height);
    Extent column = columnExtent(frame, c.width / 2);
    Extent row = rowExtent(frame, c.height / 2);
    // Its projection fills 90 % of the side it fills first (the middle row and column of the
    // square turned away a little less), and never the whole side (which would cut it off).
    EXPECT_GT(std::max(column.length() / double(c.height), row.length() / double(c.width)), 0.6);
    EXPECT_LT(column.length(), 0.92 * c.height);
    EXPECT_LT(row.length(), 0.92 * c.width);
    EXPECT_GT(column.first, 0);
    EXPECT_LT(column.last, c.height - 1);
    EXPECT_GT(row.first, 0);
    EXPECT_LT(row.last, c.width - 1);
    EXPECT_NEAR((c.height - 1) / 2.0, column.middle(), 0.05 * c.height);
    EXPECT_NEAR((c.width - 1) / 2.0, row.middle(), 0.05 * c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarAwayModel,
    ::testing::Values(FarCase{"FarAndTiny", {1000, 5000, -3000, 0.01, Plane::FacesZUp}, false,
                              800, 600},
                      FarCase{"Huge", {-2e5, 3e5, 1e5, 4e4, Plane::FacesZUp}, false, 800, 600},
                      FarCase{"YUpThumbnail", {50, -70, 900, 3, Plane::FacesYUp}, true, 256,
                              256},
                      FarCase{"Wide", {7, 7, 7, 0.5, Plane::FacesZUp}, false, 640, 200},
                      FarCase{"Narrow", {7, 7, 7, 0.5, Plane::FacesZUp}, false, 200, 600}),
    [](const ::testing::TestParamInfo<FarCase>& info) { return info.param.name; });

// A box of the given half sizes about (x, y, z), its twelve faces outward, with `stray`
// vertices far out that no face uses.
tds::Bytes boxOfOneColour(double x, double y, double z, double hx, double hy, double hz, int stray = 0) {
    tds::Mesh mesh;
    mesh.name = "box";
    for (int i = 0; i < 8; ++i)
        mesh.points.push_back({float(x + (i & 1 ? hx : -hx)), float(y + (i & 2 ? hy : -hy)),
                               float(z + (i & 4 ? hz : -hz))});
    for (int i = 0; i < stray; ++i) mesh.points.push_back({float(x + 1e4 * (i + 1)), float(y - 1e4), float(z)});
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    tds::MaterialGroup group;
    group.material = "paint";
    for (const auto& q : quads) {
        group.faces.push_back(uint16_t(mesh.faces.size()));
        mesh.faces.push_back({q[0], q[1], q[2]});
        group.faces.push_back(uint16_t(mesh.faces.size()));
        mesh.faces.push_back({q[0], q[2], q[3]});
    }
    mesh.groups.push_back(group);
    return tds::modelFile({colour("paint", 0xB46414)}, {mesh});
}

struct FramedCase {
    const char* what;
    tds::Bytes model;
    int width, height;
};
PRINT_CASE_AS_WHAT(FramedCase)

class FramedShape : public PictureTest, public ::testing::WithParamInterface<FramedCase> {};

// Whatever its shape, place and the picture's shape, the box of the model's drawn pixels fills
// 0.9 of the side it fills first (to within the rasterising's pixel or two), never touches the
// border, and stands in the middle.
TEST_P(FramedShape, FillsTheBindingSideAndIsCentred) {
    const FramedCase& c = GetParam();
    folder.write("shape.3ds", c.model);
    scripted::Frame frame = render(pictureOf("shape.3ds", c.width, c.height));
    int left = c.width, right = -1, bottom = c.height, top = -1;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (frame.rgbAt(x, y) != 0)
                left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y),
                top = std::max(top, y);
    ASSERT_GE(right, left) << "nothing drawn";
    double across = (right - left + 1) / double(c.width), upward = (top - bottom + 1) / double(c.height);
    EXPECT_NEAR(framedShare, std::max(across, upward), 0.02);
    EXPECT_GT(left, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(right, c.width - 1);
    EXPECT_LT(top, c.height - 1);
    EXPECT_NEAR(c.width / 2.0, (left + right + 1) / 2.0, 0.01 * c.width + 1);
    EXPECT_NEAR(c.height / 2.0, (bottom + top + 1) / 2.0, 0.01 * c.height + 1);
}

const FramedCase framedCases[] = {
    {"rod along x", boxOfOneColour(0, 0, 0, 5, 0.05, 0.05), 400, 300},
    {"rod along y", boxOfOneColour(0, 0, 0, 0.05, 5, 0.05), 400, 300},
    {"rod along z", boxOfOneColour(0, 0, 0, 0.05, 0.05, 5), 400, 300},
    {"plate in xy", boxOfOneColour(0, 0, 0, 3, 2, 0), 400, 300},
    {"plate in yz", boxOfOneColour(0, 0, 0, 0, 3, 2), 400, 300},
    {"plate in xz", boxOfOneColour(0, 0, 0, 3, 0, 2), 400, 300},
    {"far from the origin", boxOfOneColour(4e4, -7e4, 2e4, 30, 20, 10), 400, 300},
    {"stray vertices no face uses", boxOfOneColour(1, 2, 3, 1, 1, 1, 3), 400, 300},
    {"wide picture", boxOfOneColour(0, 0, 0, 1, 1, 1), 640, 160},
    {"tall picture", boxOfOneColour(0, 0, 0, 1, 1, 1), 160, 480},
    {"long model in a tall picture", boxOfOneColour(0, 0, 0, 6, 1, 0.5), 200, 500},
};
INSTANTIATE_TEST_SUITE_P(Shapes, FramedShape, ::testing::ValuesIn(framedCases), NameByWhat());

// Without --up a picture has up the axis its model shows: a converted file's tall box stands
// (drawn taller than wide); with Z up it lies along the view's depth and width.
TEST_F(PictureTest, WithoutAnAxisGivenTheModelShowsWhichIsUp) {
    folder.write("tall.3ds", boxOfOneColour(0, 0, 0, 0.5, 3, 0.6));
    for (bool fromModel : {true, false}) {
        SCOPED_TRACE(fromModel ? "up from the model" : "Z up");
        ViewerOptions options = pictureOf("tall.3ds", 300, 300);
        options.upFromModel = fromModel;
        scripted::Frame frame = render(options);
        int left = 300, right = -1, bottom = 300, top = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (frame.rgbAt(x, y) != 0)
                    left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y),
                    top = std::max(top, y);
        EXPECT_EQ(fromModel, top - bottom > 2 * (right - left));
    }
}

// Flat models lie in the file's XY plane (a floor, a decal: Z up) or in its XZ plane (a wall
// facing the front); the start view sees every one of them, whichever axis is up.
TEST_F(PictureTest, TheStartViewSeesFlatModelsInEveryPlane) {
    for (Plane plane : {Plane::FacesZUp, Plane::FacesYUp})
        for (bool yUp : {false, true}) {
            SCOPED_TRACE(testing::Message() << "plane " << int(plane) << ", Y up " << yUp);
            folder.write("flat.3ds", squareOfOneColour({0, 0, 0, 1, plane}, 0xB46414));
            ViewerOptions options = pictureOf("flat.3ds");
            options.startYUp = yUp;
            EXPECT_GT(litPixels(render(options)), 40000);
        }
}

// A real file has ten vertices no face uses, up to 1e35 away; another has NaN in vertices its
// faces use. The picture is fitted to what the faces draw.
TEST_F(PictureTest, StrayAndNonFiniteVerticesDoNotMoveTheFit) {
    tds::Mesh clean = squareMesh(Square(), "paint", "paint");
    tds::Mesh stray = clean, broken = clean;
    for (int i = 0; i < 10; ++i) stray.points.push_back({1e35f, -1e34f * float(i), 3e34f});
    const float nan = std::nanf("");
    uint16_t first = uint16_t(broken.points.size());
    broken.points.push_back({nan, 0, 0});
    broken.points.push_back({0, std::numeric_limits<float>::infinity(), 0});
    broken.faces.push_back({first, uint16_t(first + 1), 0});
    folder.write("clean.3ds", tds::modelFile({colour("paint", 0xB46414)}, {clean}));
    folder.write("stray.3ds", tds::modelFile({colour("paint", 0xB46414)}, {stray}));
    folder.write("broken.3ds", tds::modelFile({colour("paint", 0xB46414)}, {broken}));
    int reference = litPixels(render(pictureOf("clean.3ds")));
    EXPECT_GT(reference, 40000);
    EXPECT_NEAR(reference, litPixels(render(pictureOf("stray.3ds"))), reference / 100);
    EXPECT_NEAR(reference, litPixels(render(pictureOf("broken.3ds"))), reference / 100);
}

struct BadGeometry {
    const char* name;
    std::vector<tds::Point> points;
    std::vector<tds::Triangle> faces;
    // Some face covers a pixel: a picture is written; else none, and the reason.
    bool drawn;
};

class BadGeometryPicture : public PictureTest, public ::testing::WithParamInterface<BadGeometry> {};

// A picture of the picture's size when any face is drawn, else no picture and "nothing to
// draw"; never a hang (the test's timeout).
TEST_P(BadGeometryPicture, IsWrittenWhenAnyFaceIsDrawn) {
    tds::Mesh mesh;
    mesh.name = "bad";
    mesh.points = GetParam().points;
    mesh.faces = GetParam().faces;
    mesh.groups.push_back({"paint", {}});
    for (size_t i = 0; i < mesh.faces.size(); ++i) mesh.groups[0].faces.push_back(uint16_t(i));
    folder.write("bad.3ds", tds::modelFile({colour("paint", 0xB46414)}, {mesh}));
    for (bool transparent : {false, true}) {
        ViewerOptions options = pictureOf("bad.3ds", 64, 48);
        if (transparent) options.background.kind = Background::Kind::None;
        if (!GetParam().drawn) {
            std::FILE* err = std::tmpfile();
            EXPECT_EQ(1, writeModelPicture(options, err));
            std::rewind(err);
            EXPECT_EQ("vertiko: bad.3ds: nothing to draw; no picture written\n", readAll(err));
            std::fclose(err);
            EXPECT_FALSE(fileExists(options.picturePath));
            continue;
        }
        scripted::Frame frame = render(options);
        EXPECT_EQ(64, frame.width);
        EXPECT_EQ(48, frame.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadGeometryPicture,
    ::testing::Values(
        BadGeometry{"OnePoint", {{1, 2, 3}}, {{0, 0, 0}}, false},
        BadGeometry{"OneDegenerateFace", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}}, false},
        BadGeometry{"AllInOnePlace", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {{0, 1, 2}}, false},
        BadGeometry{"AtTheEndsOfFloat", {{-1e38f, -1e38f, 0}, {1e38f, 1e38f, 0}, {1e38f, 0, 1e38f}},
                    {{0, 1, 2}}, true},
        BadGeometry{"NaN", {{std::nanf(""), 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}, false},
        BadGeometry{"OutOfRange", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 7}}, false},
        BadGeometry{"SpreadOverSixtyOrders",
                    {{1e-30f, 1e-30f, 0}, {1e30f, 0, 0}, {0, 1e-30f, 1e30f}}, {{0, 1, 2}}, true}),
    [](const ::testing::TestParamInfo<BadGeometry>& info) { return info.param.name; });

// Pixels of the cube lit by the headlight well beyond the ambient light alone (which leaves
// its colour's red at about 0x36).
int headlitPixels(const scripted::Frame& frame) {
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) count += channel(frame.rgbAt(x, y), 0) > 0x80;
    return count;
}

// Pixels with a channel more than tolerance levels away from the reference's.
int pixelsOff(const scripted::Frame& picture, const scripted::Frame& reference, int tolerance) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += !near(picture.rgbAt(x, y), reference.rgbAt(x, y), tolerance);
    return count;
}

struct ScaleCase {
    const char* what;
    double scale;
};
PRINT_CASE_AS_WHAT(ScaleCase)

class ScaledCube : public PictureTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    scripted::Frame pictureAt(double scale, bool whole) {
        folder.write("cube.3ds", boxOfOneColour(0, 0, 0, scale, scale, scale));
        ViewerOptions options = pictureOf("cube.3ds", 160, 120);
        return whole ? drawWhole(options) : render(options);
    }
};

// A cube is shaded alike at every finite scale, in both ways a picture is drawn (streamed as
// the file is read, and from the whole model): its normals, and the GL's, which normalising
// squares the inverse of the fit's scale, neither overflow nor vanish in single precision, and
// vertices that are denormal floats are not drawn as zero. No pixel may be more than 3 levels
// off the picture at scale 1 in any channel, but for ten of them (rounding at the edges).
TEST_P(ScaledCube, IsShadedAsAtScaleOne) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the whole model" : "streamed");
        scripted::Frame reference = pictureAt(1, whole);
        ASSERT_GT(headlitPixels(reference), 160 * 120 / 10) << "the cube at scale 1 is lit";
        scripted::Frame scaled = pictureAt(GetParam().scale, whole);
        ASSERT_EQ(reference.rgb.size(), scaled.rgb.size());
        EXPECT_LE(pixelsOff(scaled, reference, 3), 10)
            << "lit pixels: " << headlitPixels(scaled) << " against " << headlitPixels(reference);
    }
}

const ScaleCase scaleCases[] = {
    {"1e-44 (denormal)", 1e-44}, {"1e-30", 1e-30}, {"1e-20", 1e-20}, {"1e-10", 1e-10},
    {"1e10", 1e10},  {"1e20", 1e20},  {"1e30", 1e30},  {"1e38", 1e38},
    {"3.4e38 (largest float)", 3.4e38},
};
INSTANTIATE_TEST_SUITE_P(Scales, ScaledCube, ::testing::ValuesIn(scaleCases), NameByWhat());

TEST_F(PictureTest, ThePictureTouchesNothingOfTheWindowBackend) {
    folder.write("a.3ds", squareOfOneColour(Square(), 0xB46414));
    scripted::Frame frame = render(pictureOf("a.3ds"));
    EXPECT_GT(litPixels(frame), 50000);
    EXPECT_TRUE(scripted::calls().empty()) << scripted::calls()[0];
    EXPECT_TRUE(scripted::boxes().empty());
    EXPECT_TRUE(scripted::createdWindows().empty());
    EXPECT_EQ(0, scripted::swapCount());
}

// Every failure: status 1, a message naming the problem, no picture left behind.
struct ErrorCase {
    const char* name;
    const char* model;  // written by the test as below, or left missing
    const char* picture;  // relative to the folder
    int width, height;
    const char* message;
};

class PictureErrors : public PictureTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PictureErrors, EndWithStatus1AndNoPicture) {
    const ErrorCase& c = GetParam();
    folder.write("good.3ds", squareOfOneColour(Square(), 0xB46414));
    folder.write("text.3ds", std::string("plain text, no model"));
    folder.write("empty.3ds", std::string());
    folder.makeFolder("folder.3ds");
    folder.makeFolder("existing");
    mkfifo((folder.path() + "/pipe.3ds").c_str(), 0600);
    ViewerOptions options = pictureOf(c.model, c.width, c.height);
    options.picturePath = folder.path() + "/" + c.picture;
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(1, writeModelPicture(options, err));
    std::rewind(err);
    std::string messages = readAll(err);
    std::fclose(err);
    EXPECT_NE(std::string::npos, messages.find(c.message)) << messages;
    struct stat status;
    bool left = stat(options.picturePath.c_str(), &status) == 0;
    if (std::string(c.picture) == "existing")
        EXPECT_TRUE(left && S_ISDIR(status.st_mode)) << "the folder stays as it was";
    else
        EXPECT_FALSE(left) << "a picture was left at " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureErrors,
    ::testing::Values(
        ErrorCase{"MissingModel", "missing.3ds", "p.png", 800, 600, "No such file"},
        ErrorCase{"Folder", "folder.3ds", "p.png", 800, 600, "not a regular file"},
        ErrorCase{"Fifo", "pipe.3ds", "p.png", 800, 600, "not a regular file"},
        ErrorCase{"NotA3ds", "text.3ds", "p.png", 800, 600, "not a .3ds file"},
        ErrorCase{"EmptyFile", "empty.3ds", "p.png", 800, 600, "not a .3ds file"},
        ErrorCase{"NoSuchFolder", "good.3ds", "no/such/p.png", 800, 600, "cannot write"},
        ErrorCase{"PictureIsAFolder", "good.3ds", "existing", 800, 600, "cannot write"},
        ErrorCase{"ZeroWidth", "good.3ds", "p.png", 0, 600, "1 to 16384"},
        ErrorCase{"ZeroHeight", "good.3ds", "p.png", 800, 0, "1 to 16384"},
        ErrorCase{"TooWide", "good.3ds", "p.png", 16385, 10, "1 to 16384"},
        ErrorCase{"TooHigh", "good.3ds", "p.png", 10, 1 << 30, "1 to 16384"},
        ErrorCase{"Negative", "good.3ds", "p.png", -800, 600, "1 to 16384"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// The picture is the window's first frame of the same file in a window of its supersampled size,
// each square of samples averaged, pixel for pixel, but for the overlay: the frame rate in the
// top rows and the cursor cross at the centre.
class SameAsTheWindow : public PictureTest, public ::testing::WithParamInterface<const char*> {
protected:
    scripted::Frame firstWindowFrame(const std::string& model) {
        folder.write("config/vertiko/init.txt", "fullscreen = no\nwidth = " + std::to_string(800 * supersampledBy) +
                                                    "\nheight = " + std::to_string(600 * supersampledBy) + "\n");
        scripted::Frame frame;
        scripted::atIdle(2, [&frame] { frame = scripted::presentedFrame(); });
        scripted::atIdle(2, {scripted::keyDown(VK_ESCAPE)});
        scripted::setIdleLimit(50);
        ViewerOptions options = fileOptions({model});
        options.fontSheet.clear();
        EXPECT_EQ(0, runViewer(GetModuleHandleA(nullptr), options));
        averageSquares(frame.rgb, frame.width, frame.height, supersampledBy);
        saveForViewing(frame, "window");
        return frame;
    }
};

bool overlayPixel(int x, int y, int width, int height) {
    bool frameRate = y >= height - 20;
    bool cross = std::abs(x - width / 2) <= 8 && std::abs(y - height / 2) <= 8;
    return frameRate || cross;
}

TEST_P(SameAsTheWindow, PixelForPixelOutsideTheOverlay) {
    std::string name = GetParam();
    std::string model;
    if (name == "textured") {
        folder.write("redblue.bmp", redBlueTexture());
        folder.write("m.3ds", tds::modelFile({colour("tex", 0xC8C8C8, "redblue.bmp")},
                                             {squareMesh({3, 4, 5, 2, Plane::FacesZUp}, "tex",
                                                         "tex")}));
        model = folder.path() + "/m.3ds";
    } else if (name == "groups") {
        folder.write("m.3ds", tds::modelFile({colour("red", 0xC00000), colour("green", 0x00C000)},
                                             {squareMesh(Square(), "red", "green")}));
        model = folder.path() + "/m.3ds";
    } else if (name == "tinyCube" || name == "hugeCube") {
        // Shaded as at scale 1 (ScaledCube), in the window too.
        const double scale = name == "tinyCube" ? 1e-44 : 3.4e38;
        folder.write("m.3ds", boxOfOneColour(0, 0, 0, scale, scale, scale));
        model = folder.path() + "/m.3ds";
    } else {
        model = std::string(VERTIKO_DEMO_RUN_DIR "/data/model/") + name;
    }
    scripted::Frame window = firstWindowFrame(model);
    ASSERT_EQ(800, window.width);
    scripted::reset();
    ViewerOptions options = pictureOf(model);
    options.background = fileOptions({model}).background;
    scripted::Frame picture = render(options);
    ASSERT_EQ(800, picture.width);
    ASSERT_EQ(600, picture.height);
    int compared = 0, different = 0, shown = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (overlayPixel(x, y, 800, 600)) continue;
            ++compared;
            if (!backgroundGrey(picture.rgbAt(x, y))) ++shown;
            if (picture.rgbAt(x, y) != window.rgbAt(x, y)) ++different;
        }
    EXPECT_EQ(0, different) << "of " << compared << " pixels";
    EXPECT_GT(shown, 10000) << "the picture shows the model";
}

INSTANTIATE_TEST_SUITE_P(Models, SameAsTheWindow,
                         ::testing::Values("textured", "groups", "tinyCube", "hugeCube",
                                           "korvane.3ds", "chair.3ds"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Every demo model gives a picture that shows it: lit pixels, more than one colour, and the
// fitted model around the middle.
class DemoModelPictures : public PictureTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoModelPictures, ShowTheFittedModel) {
    std::string model =
        std::string(VERTIKO_DEMO_RUN_DIR "/data/model/") + demo::modelFiles[GetParam()];
    ASSERT_TRUE(fileExists(model)) << model << ": no demo data (the demo_data target writes it)";
    scripted::Frame frame = render(pictureOf(model, 320, 240));
    ASSERT_EQ(320, frame.width);
    int lit = litPixels(frame);
    EXPECT_GT(lit, 320 * 240 / 20) << model;
    EXPECT_EQ(0u, frame.rgbAt(0, 0)) << "a corner stays background";
    int centreLit = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 80; x < 240; ++x)
            if (frame.rgbAt(x, y) != 0) ++centreLit;
    EXPECT_GT(centreLit, 160 * 120 / 10) << "the model stands in the middle";
}

INSTANTIATE_TEST_SUITE_P(Every, DemoModelPictures, ::testing::Range(0, demo::modelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = demo::modelFiles[info.param];
                             return name.substr(0, name.find('.'));
                         });

// ---- The file read twice: surveyed, then drawn object by object as it is read ----

// Three squares of several materials (two halves of colour, a texture, and faces whose
// material the file lacks), the grey one behind the other two; with glass, a fourth square of
// a half transparent material in front of them all.
tds::Bytes squaresOfSeveralMaterials(bool glass) {
    tds::Mesh halves = squareMesh({-1.2, 0, 0, 1, Plane::FacesZUp}, "red", "green");
    tds::Mesh textured = squareMesh({1.2, 0, 0.3, 1, Plane::FacesZUp}, "tex", "tex");
    tds::Mesh behind = squareMesh({0, 1, 0.5, 2, Plane::FacesZUp}, "nowhere", "nowhere");
    std::vector<tds::Bytes> blocks = {tds::materialBlock(colour("red", 0xC00000)),
                                      tds::materialBlock(colour("green", 0x00C000)),
                                      tds::materialBlock(colour("tex", 0xC8C8C8, "redblue.bmp"))};
    std::vector<tds::Mesh> meshes = {halves, textured, behind};
    if (glass) {
        blocks.push_back(tds::materialBlock(colour("glass", 0x4040F0),
                                            tds::intPercentChunk(tds::TRANSPARENCY, 50), {}));
        meshes.push_back(squareMesh({0, -1, 0, 1.5, Plane::FacesZUp}, "glass", "glass"));
    }
    return tds::modelFileOfBlocks(blocks, meshes);
}

class SurveyedPicture : public PictureTest, public ::testing::WithParamInterface<bool> {
protected:
    // The surveyed picture in a context of its own. streamed says whether the survey drew
    // object by object.
    scripted::Frame drawSurveyed(const ViewerOptions& options, bool& streamed) {
        scripted::Frame frame;
        headless::PbufferContext context;
        std::string error;
        if (!context.create(options.pictureWidth, options.pictureHeight, error) ||
            !context.makeCurrent(error)) {
            ADD_FAILURE() << error;
            return frame;
        }
        ModelLoadProblem problem = ModelLoadProblem::CannotOpen;
        ModelSurvey survey;
        surveyModel(options, survey);
        streamed = survey.streamed;
        drawSurveyedPicture(options, survey, problem);
        EXPECT_EQ(ModelLoadProblem::None, problem);
        EXPECT_TRUE(headless::readCurrentPixels(frame.width, frame.height, frame.rgb));
        saveForViewing(frame, "surveyed");
        return frame;
    }
};

bool mostlyChannel(unsigned rgb, int wanted) {
    for (int i = 0; i < 3; ++i)
        if (i != wanted && channel(rgb, i) * 2 + 40 > channel(rgb, wanted)) return false;
    return true;
}

// A picture held against the one it must equal: the pixels that differ, and the pixels that
// are mostly red, green or blue, or grey.
struct Comparison {
    int different = 0, red = 0, green = 0, blue = 0, grey = 0;
};

Comparison compare(const scripted::Frame& picture, const scripted::Frame& reference) {
    Comparison c;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            unsigned rgb = picture.rgbAt(x, y);
            if (rgb != reference.rgbAt(x, y)) ++c.different;
            c.red += mostlyChannel(rgb, 0);
            c.green += mostlyChannel(rgb, 1);
            c.blue += mostlyChannel(rgb, 2);
            c.grey += rgb != 0 && channel(rgb, 0) == channel(rgb, 1) && channel(rgb, 1) == channel(rgb, 2);
        }
    return c;
}

TEST_P(SurveyedPicture, IsTheWholeModelsPicturePixelForPixel) {
    bool glass = GetParam();
    folder.write("redblue.bmp", redBlueTexture());
    folder.write("m.3ds", squaresOfSeveralMaterials(glass));
    ViewerOptions options = pictureOf(folder.path() + "/m.3ds", 400, 300);
    ASSERT_TRUE(options.model.materialGroups &&
                options.model.textures == ModelOptions::Textures::NearModel)
        << "the options a survey reproduces";
    bool streamed = glass;
    scripted::Frame whole = drawWhole(options);
    scripted::Frame surveyed = drawSurveyed(options, streamed);
    EXPECT_EQ(!glass, streamed) << "only a file without transparent materials is streamed";
    ASSERT_EQ(400, surveyed.width);
    ASSERT_EQ(whole.rgb.size(), surveyed.rgb.size());
    Comparison c = compare(surveyed, whole);
    EXPECT_EQ(0, c.different) << "of " << surveyed.width * surveyed.height << " pixels";
    // Every object shows: the colour halves (the glass tints the green one), the texture's red
    // and blue, the grey behind.
    EXPECT_GT(c.red, 1000);
    if (!glass) {
        EXPECT_GT(c.green, 1000);
    }
    EXPECT_GT(c.blue, 1000);
    EXPECT_GT(c.grey, 1000);
}

INSTANTIATE_TEST_SUITE_P(Files, SurveyedPicture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithGlass" : "Opaque");
                         });

}  // namespace

// ---- The written picture of a streamed file against the whole model's ----

// A 16 x 16 TGA with 8-bit alpha: red where x < 8, and see-through in its right half.
std::vector<uint8_t> redWithAHoleTga() {
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 8};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool opaque = x < 8;
            tga.insert(tga.end(), {0, 0, uint8_t(opaque ? 220 : 0), uint8_t(opaque ? 255 : 0)});
        }
    return tga;
}

// Five squares of one material each: red and, coplanar with it and overlapping it, green
// (the later one of two equal depths shows); a grey one behind; a half see-through texture in
// front of the red and green; a blue one nearest. In file order red, grey, see-through, green,
// blue: objects drawn one after the other as they are read must still cover each other as the
// whole model's do.
tds::Bytes squaresOneAfterTheOther() {
    std::vector<tds::Bytes> blocks = {tds::materialBlock(colour("red", 0xC00000)),
                                      tds::materialBlock(colour("grey", 0x808080)),
                                      tds::materialBlock(colour("holes", 0xFFFFFF, "holes.tga")),
                                      tds::materialBlock(colour("green", 0x00C000)),
                                      tds::materialBlock(colour("blue", 0x0000C0))};
    std::vector<tds::Mesh> meshes = {squareMesh({-0.5, 0, 0, 1, Plane::FacesZUp}, "red", "red"),
                                     squareMesh({0, 1, 0, 2.5, Plane::FacesZUp}, "grey", "grey"),
                                     squareMesh({0, -0.3, 0.4, 0.6, Plane::FacesZUp}, "holes", "holes"),
                                     squareMesh({0.5, 0, 0, 1, Plane::FacesZUp}, "green", "green"),
                                     squareMesh({1.2, -0.6, -0.6, 0.4, Plane::FacesZUp}, "blue", "blue")};
    return tds::modelFileOfBlocks(blocks, meshes);
}

namespace {

// The picture writeModelPicture streams, object by object, drawn at twice the size and averaged,
// is the whole model's drawn so, pixel for pixel.
TEST_F(PictureTest, AStreamedFilesPictureIsTheWholeModelsPicture) {
    folder.write("holes.tga", redWithAHoleTga());
    folder.write("m.3ds", squaresOneAfterTheOther());
    ViewerOptions options = pictureOf(folder.path() + "/m.3ds", 400, 300);
    scripted::Frame picture = render(options), whole = drawWhole(options, supersampledBy);
    ASSERT_EQ(400, picture.width);
    ASSERT_EQ(whole.rgb.size(), picture.rgb.size());
    Comparison c = compare(picture, whole);
    EXPECT_EQ(0, c.different) << "of " << picture.width * picture.height << " pixels";
    for (int count : {c.red, c.green, c.blue, c.grey}) EXPECT_GT(count, 500);
}

// Four squares of 64,800 faces each, more than 4 MB in all: red, grey behind it, green coplanar
// with the red and overlapping it, blue nearest. With glass, a half transparent square in front
// of them all comes first in the file: the whole file is then read into a model and drawn as
// the window draws it.
tds::Bytes largeSquares(bool glass = false) {
    const int cells = 180;
    std::vector<tds::Bytes> blocks = {tds::materialBlock(colour("red", 0xC00000)),
                                      tds::materialBlock(colour("grey", 0x808080)),
                                      tds::materialBlock(colour("green", 0x00C000)),
                                      tds::materialBlock(colour("blue", 0x0000C0))};
    std::vector<tds::Mesh> meshes = {
        squareMesh({-0.5, 0, 0, 1, Plane::FacesZUp}, "red", "red", cells),
        squareMesh({0, 1, 0, 2.5, Plane::FacesZUp}, "grey", "grey", cells),
        squareMesh({0.5, 0, 0, 1, Plane::FacesZUp}, "green", "green", cells),
        squareMesh({1.2, -0.6, -0.6, 0.4, Plane::FacesZUp}, "blue", "blue", cells)};
    if (glass) {
        blocks.push_back(tds::materialBlock(colour("glass", 0x4040F0),
                                            tds::intPercentChunk(tds::TRANSPARENCY, 50), {}));
        meshes.insert(meshes.begin(), squareMesh({0.6, -1, 0.3, 0.4, Plane::FacesZUp}, "glass", "glass"));
    }
    return tds::modelFileOfBlocks(blocks, meshes);
}

// Over a transparent background a half transparent face keeps its colour and covers half of
// each pixel; in front of an opaque face the pixel is opaque.
TEST_F(PictureTest, HalfTransparentGlassKeepsItsColourWithHalfCoverage) {
    struct Centre {
        int r, g, b, alpha;
    };
    auto centreOf = [&](const std::vector<tds::Bytes>& blocks, const std::vector<tds::Mesh>& meshes) {
        folder.write("glass.3ds", tds::modelFileOfBlocks(blocks, meshes));
        ViewerOptions options = pictureOf(folder.path() + "/glass.3ds", 64, 64);
        options.background.kind = Background::Kind::None;
        PictureImage picture;
        std::string fileProblem, error;
        EXPECT_TRUE(renderModelPicture(options, picture, fileProblem, error)) << error;
        EXPECT_EQ(4, picture.channels);
        size_t at = (size_t(picture.height / 2) * size_t(picture.width) + size_t(picture.width / 2)) * 4;
        if (picture.pixels.size() < at + 4) return Centre{-1, -1, -1, -1};
        const unsigned char* p = &picture.pixels[at];
        return Centre{p[0], p[1], p[2], p[3]};
    };
    const tds::Bytes opaqueRed = tds::materialBlock(colour("red", 0xFF0000));
    const tds::Bytes glassRed = tds::materialBlock(colour("red", 0xFF0000),
                                                   tds::intPercentChunk(tds::TRANSPARENCY, 50), {});
    const tds::Mesh front = squareMesh({0, -0.5, 0, 1, Plane::FacesZUp}, "red", "red");
    Centre opaque = centreOf({opaqueRed}, {front});
    Centre glass = centreOf({glassRed}, {front});
    EXPECT_EQ(255, opaque.alpha);
    EXPECT_NEAR(128, glass.alpha, 3);
    EXPECT_NEAR(opaque.r, glass.r, 3) << "the glass's red, not darkened by its own alpha";
    EXPECT_EQ(0, glass.g);
    tds::Mesh behind = squareMesh({0, 0.2, 0, 1, Plane::FacesZUp}, "blue", "blue");
    Centre overBlue = centreOf({glassRed, tds::materialBlock(colour("blue", 0x0000FF))},
                               {front, behind});
    EXPECT_EQ(255, overBlue.alpha) << "glass over an opaque face";
    EXPECT_GT(overBlue.r, 64);
    EXPECT_GT(overBlue.b, 64);
}

// A file of more than 4 MB, streamed; one with a transparent material read whole. Either way
// the picture is the whole model's.
TEST_F(PictureTest, ALargeFileGivesTheWholeModelsPicture) {
    for (bool glass : {false, true}) {
        folder.write("large.3ds", largeSquares(glass));
        const std::string path = folder.path() + "/large.3ds";
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        ASSERT_GE(status.st_size, 4 << 20);
        ViewerOptions options = pictureOf(path, 400, 300);
        scripted::Frame picture = render(options);
        scripted::Frame whole = drawWhole(options, supersampledBy);
        ASSERT_EQ(400, picture.width);
        ASSERT_EQ(whole.rgb.size(), picture.rgb.size());
        Comparison c = compare(picture, whole);
        EXPECT_EQ(0, c.different) << (glass ? "with glass" : "opaque") << ": of "
                                  << picture.width * picture.height << " pixels";
        for (int count : {c.red, c.green, c.blue}) EXPECT_GT(count, 500) << glass;
    }
}

// 5,400 small squares of two faces each, far more objects than one handover between the
// reading and the drawing thread takes, and more faces than one piece of triangles holds: a
// grid of red squares, then green ones on the right half of them, coplanar with them (the
// later of two equal depths shows). First a blue triangle behind them, seen between them: its
// one face makes pieces end inside a square.
tds::Bytes manySmallSquares() {
    const int side = 60;
    const double step = 2.0 / side, half = 0.4 * step;
    tds::Mesh behind;
    behind.name = "behind";
    behind.points = {{-1.2f, 0.2f, -1.2f}, {1.2f, 0.2f, -1.2f}, {0, 0.2f, 1.2f}};
    behind.faces = {{0, 1, 2}};
    behind.groups = {{"blue", {0}}};
    std::vector<tds::Mesh> meshes = {behind};
    for (const char* paint : {"red", "green"})
        for (int row = 0; row < side; ++row)
            for (int column = std::string(paint) == "red" ? 0 : side / 2; column < side; ++column)
                meshes.push_back(squareMesh(
                    {-1 + step * (column + 0.5), 0, -1 + step * (row + 0.5), half, Plane::FacesZUp},
                    paint, paint, 1));
    return tds::modelFile(
        {colour("red", 0xC00000), colour("green", 0x00C000), colour("blue", 0x0000C0)}, meshes);
}

// Every one of thousands of objects is drawn, in file order, however they are handed from the
// reading to the drawing and split into pieces: the picture is the whole model's.
TEST_F(PictureTest, AFileOfThousandsOfObjectsGivesTheWholeModelsPicture) {
    folder.write("many.3ds", manySmallSquares());
    ViewerOptions options = pictureOf(folder.path() + "/many.3ds", 400, 300);
    scripted::Frame picture = render(options);
    scripted::Frame whole = drawWhole(options, supersampledBy);
    ASSERT_EQ(400, picture.width);
    ASSERT_EQ(whole.rgb.size(), picture.rgb.size());
    Comparison c = compare(picture, whole);
    EXPECT_EQ(0, c.different) << "of " << picture.width * picture.height << " pixels";
    // The green squares cover the right half of the red ones (nearer the start camera, it
    // takes more pixels).
    EXPECT_GT(c.red, 2000);
    EXPECT_GT(c.green, c.red);
    EXPECT_GT(c.blue, 2000);
}

// Edge pixels of a lit triangle on a black background, in the picture and in the same picture drawn without
// supersampling: there each pixel is the triangle's or the background's, here the edge pixels
// the triangle covers in part take colours in between.
TEST_F(PictureTest, EdgesAreSmoothedBySupersampling) {
    // A triangle with slanted sides, in the plane that faces the start camera.
    tds::Mesh triangle;
    triangle.name = "slanted";
    triangle.points = {{-1, 0, -1}, {1, 0, -0.6f}, {0.2f, 0, 1}};
    triangle.faces = {{0, 1, 2}};
    triangle.groups = {{"paint", {0}}};
    folder.write("m.3ds", tds::modelFile({colour("paint", 0xC00000)}, {triangle}));
    ViewerOptions options = pictureOf(folder.path() + "/m.3ds", 200, 150);
    options.background.kind = Background::Kind::Black;
    ASSERT_EQ(supersamplingFor(200, 150), supersampledBy);
    scripted::Frame smooth = render(options), aliased = drawWhole(options);
    ASSERT_EQ(smooth.rgb.size(), aliased.rgb.size());
    // A pixel in between: lit, yet clearly darker than the brightest of the aliased picture's
    // pixels around it (the light changes little from one pixel to the next).
    auto between = [&aliased](const scripted::Frame& frame) {
        int count = 0;
        for (int y = 1; y + 1 < frame.height; ++y)
            for (int x = 1; x + 1 < frame.width; ++x) {
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        around = std::max(around, int(aliased.rgbAt(x + dx, y + dy) >> 16));
                int red = int(frame.rgbAt(x, y) >> 16);
                count += red > 8 && red * 100 < around * 85;
            }
        return count;
    };
    EXPECT_EQ(between(aliased), 0) << "without supersampling a pixel is all triangle or all black";
    // The outline: the aliased picture's lit pixels beside a black one. Most of the pixels
    // along it are covered in part.
    int outline = 0;
    for (int y = 1; y + 1 < aliased.height; ++y)
        for (int x = 1; x + 1 < aliased.width; ++x)
            outline += aliased.rgbAt(x, y) != 0 &&
                       (aliased.rgbAt(x - 1, y) == 0 || aliased.rgbAt(x + 1, y) == 0 ||
                        aliased.rgbAt(x, y - 1) == 0 || aliased.rgbAt(x, y + 1) == 0);
    ASSERT_GT(outline, 100);
    EXPECT_GT(between(smooth), outline / 2) << "of an outline of " << outline << " pixels";
    // Inside and outside, the pictures agree.
    EXPECT_EQ(smooth.rgbAt(100, 75), aliased.rgbAt(100, 75));
    EXPECT_EQ(smooth.rgbAt(2, 2), 0u);
}

// Each square's samples make one pixel: colours averaged, and over a transparent background
// weighted by their alpha, so that an edge keeps its face's colour and takes its coverage as
// alpha.
TEST(AverageSquares, GivesTheMeanColourAndCoverage) {
    std::vector<unsigned char> rgb = {10, 20, 30, 30, 40, 50, 200, 0, 0, 0, 0, 0,
                                      50, 60, 70, 70, 80, 90, 0, 0, 0, 0, 0, 0};
    int width = 4, height = 2;
    averageSquares(rgb, width, height, 2);
    EXPECT_EQ(2, width);
    EXPECT_EQ(1, height);
    EXPECT_EQ((std::vector<unsigned char>{40, 50, 60, 50, 0, 0}), rgb);
    std::vector<unsigned char> rgba = {200, 0, 0, 255, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0};
    width = 2, height = 2;
    averageSquares(rgba, width, height, 2, 4);
    EXPECT_EQ((std::vector<unsigned char>{200, 0, 0, 64}), rgba);
}

// Squares of 2 x 2 averaged as the general rule says: the mean colour rounded, over a
// transparent background weighted by alpha, the mean alpha rounded; a last odd column and
// row are left out.
TEST(AverageSquares, SquaresOfTwoFollowTheGeneralRule) {
    for (int channels : {3, 4}) {
        const int width = 9, height = 7;
        std::vector<unsigned char> pixels(size_t(width * height * channels));
        unsigned seed = 12345;
        for (unsigned char& value : pixels) {
            seed = seed * 1103515245u + 12345u;
            value = (unsigned char)(seed >> 16);
        }
        for (size_t i = 3; channels == 4 && i < pixels.size(); i += 16) pixels[i] = 0;
        std::vector<unsigned char> expected;
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                unsigned sums[4] = {0, 0, 0, 0}, weights = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const unsigned char* p =
                            &pixels[size_t(((2 * y + dy) * width + 2 * x + dx) * channels)];
                        unsigned weight = channels == 4 ? p[3] : 1;
                        for (int c = 0; c < 3; ++c) sums[c] += p[c] * weight;
                        sums[3] += channels == 4 ? p[3] : 0;
                        weights += weight;
                    }
                for (int c = 0; c < 3; ++c)
                    expected.push_back((unsigned char)(weights ? (sums[c] + weights / 2) / weights : 0));
                if (channels == 4) expected.push_back((unsigned char)((sums[3] + 2) / 4));
            }
        int w = width, h = height;
        averageSquares(pixels, w, h, 2, channels);
        EXPECT_EQ(4, w);
        EXPECT_EQ(3, h);
        EXPECT_EQ(expected, pixels) << channels << " channels";
    }
}

// What a context's state is made of, as far as a picture's drawing sets it: enables, values,
// matrices, the current colour and normal, the material and the first light, the error flag.
std::vector<double> drawingState() {
    std::vector<double> state;
    for (GLenum capability :
         {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST,
          GL_COLOR_MATERIAL, GL_CULL_FACE, GL_NORMALIZE, GL_POLYGON_OFFSET_FILL,
          GL_COLOR_LOGIC_OP, GL_SCISSOR_TEST, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY,
          GL_TEXTURE_COORD_ARRAY})
        state.push_back(glIsEnabled(capability));
    for (GLenum name :
         {GL_MATRIX_MODE, GL_DEPTH_FUNC, GL_BLEND_SRC, GL_BLEND_DST, GL_SHADE_MODEL,
          GL_TEXTURE_BINDING_2D, GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT, GL_DEPTH_WRITEMASK,
          GL_LIGHT_MODEL_TWO_SIDE, GL_PERSPECTIVE_CORRECTION_HINT, GL_LIST_BASE,
          GL_ALPHA_TEST_FUNC, GL_LOGIC_OP_MODE, GL_MODELVIEW_STACK_DEPTH,
          GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH}) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        state.push_back(value);
    }
    for (GLenum name : {GL_VIEWPORT, GL_COLOR_WRITEMASK}) {
        GLint values[4] = {};
        glGetIntegerv(name, values);
        state.insert(state.end(), values, values + 4);
    }
    for (GLenum name :
         {GL_CURRENT_COLOR, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS, GL_COLOR_CLEAR_VALUE,
          GL_DEPTH_CLEAR_VALUE, GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX,
          GL_LIGHT_MODEL_AMBIENT, GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS,
          GL_ALPHA_TEST_REF}) {
        GLfloat values[16] = {};
        glGetFloatv(name, values);
        state.insert(state.end(), values, values + 16);
    }
    for (GLenum name : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
        GLfloat values[4] = {};
        glGetMaterialfv(GL_FRONT, name, values);
        state.insert(state.end(), values, values + 4);
    }
    for (GLenum name : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION}) {
        GLfloat values[4] = {};
        glGetLightfv(GL_LIGHT0, name, values);
        state.insert(state.end(), values, values + 4);
    }
    state.push_back(glGetError());
    return state;
}

// A picture drawn in a kept context leaves it in the state of a new context (it stays
// current), so that the next picture starts from there.
TEST_F(PictureTest, APictureLeavesItsKeptContextAsANewOne) {
    std::vector<double> fresh;
    {
        headless::PbufferContext context;
        std::string error;
        ASSERT_TRUE(context.create(240, 180, error) && context.makeCurrent(error)) << error;
        fresh = drawingState();
    }
    folder.write("redblue.bmp", redBlueTexture());
    folder.write("glass.3ds", squaresOfSeveralMaterials(true));
    folder.write("opaque.3ds", squaresOfSeveralMaterials(false));
    keepPictureContexts();
    for (const char* name : {"glass.3ds", "opaque.3ds"}) {
        PictureImage picture;
        std::string fileProblem, error;
        EXPECT_TRUE(renderModelPicture(pictureOf(folder.path() + "/" + name, 120, 90), picture,
                                       fileProblem, error))
            << error << fileProblem;
        EXPECT_TRUE(drawingState() == fresh) << name;
    }
    keepPictureContexts(false);
}

// Pictures drawn one after another in one kept context are those of new contexts, byte for
// byte, whatever the picture before set: textures, glass, a background or none, another size.
TEST_F(PictureTest, PicturesInAKeptContextAreThoseOfNewContexts) {
    folder.write("redblue.bmp", redBlueTexture());
    folder.write("holes.tga", redWithAHoleTga());
    folder.write("glass.3ds", squaresOfSeveralMaterials(true));
    folder.write("opaque.3ds", squaresOfSeveralMaterials(false));
    folder.write("holes.3ds", squaresOneAfterTheOther());
    std::vector<ViewerOptions> pictures;
    for (const char* name : {"glass.3ds", "opaque.3ds", "holes.3ds"})
        for (Background::Kind kind : {Background::Kind::Gradient, Background::Kind::None}) {
            pictures.push_back(pictureOf(folder.path() + "/" + name, 120, 90));
            pictures.back().background.kind = kind;
        }
    pictures.push_back(pictureOf(folder.path() + "/holes.3ds", 64, 64));
    pictures.push_back(pictureOf(folder.path() + "/glass.3ds", 120, 90));
    auto draw = [&](const ViewerOptions& options) {
        PictureImage picture;
        std::string fileProblem, error;
        EXPECT_TRUE(renderModelPicture(options, picture, fileProblem, error)) << error << fileProblem;
        return picture.pixels;
    };
    std::vector<std::vector<unsigned char>> fresh;
    for (const ViewerOptions& options : pictures) fresh.push_back(draw(options));
    keepPictureContexts();
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < pictures.size(); ++i) {
            std::vector<unsigned char> kept = draw(pictures[i]);
            EXPECT_FALSE(kept.empty());
            EXPECT_TRUE(kept == fresh[i]) << "picture " << i << " in round " << round;
        }
    keepPictureContexts(false);
    EXPECT_TRUE(draw(pictures[0]) == fresh[0]);
}

// Each of many workers drawing side by side gets the processors it has to itself, at most
// pictureRasteriserThreads; with one or none, the drawing thread rasterises alone.
TEST(RasteriserThreadsBeside, AreTheProcessorsAWorkerHasToItself) {
    struct Case {
        int workers, cores;
        unsigned threads;
    };
    for (const Case& c : {Case{1, 16, 4}, Case{1, 3, 3}, Case{1, 1, 0}, Case{4, 15, 3},
                          Case{7, 15, 2}, Case{8, 15, 0}, Case{15, 15, 0}, Case{16, 4, 0}})
        EXPECT_EQ(c.threads, rasteriserThreadsBeside(c.workers, c.cores))
            << c.workers << " workers on " << c.cores << " processors";
}

}  // namespace
