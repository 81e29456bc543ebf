// The compiled drawing draws what the immediate drawing draws: every demo model and a set of
// fixture models, solid and wire frame, from several camera positions, pixel for pixel and
// with the same GL state left behind; the viewer's whole frames of every demo model; and the
// lists are made once, replayed, and deleted.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "scene/demo_scene.h"
#include "state/globals.h"
#include "tests/model/case_names.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/picture_writer.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"
#include "view/frame_setup.h"

namespace {

const int viewWidth = 320, viewHeight = 240;
const int minimumCoveredPixels = 400;

enum class Mode { solid, wireframe };

struct View {
    const char* what;
    float eye[3];
    bool lighting;
};

// The start camera, close by on the left, from above and behind, and the start camera unlit.
const View views[] = {
    {"front", {0, 0, 5}, true},
    {"close, left", {-1.2f, 0.6f, 1.6f}, true},
    {"above, behind", {1.5f, 4.0f, -3.0f}, true},
    {"front, unlit", {0, 0, 5}, false},
};

// The fixed state the viewer sets once; the models enable the light and colour material.
void setViewerState() {
    setFixedGlState();
    glEnable(GL_COLOR_MATERIAL);
}

// The frame as the viewer sets it up before drawing the model: perspective, the camera looking
// at the origin, the headlight at the eye, the turn that brings the file's Z axis up. The
// current attributes get values no model sends, so that one taken over shows.
void beginFrame(const View& view) {
    glViewport(0, 0, viewWidth, viewHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(viewWidth) / double(viewHeight), double(0.09f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], 0, 0, 0, 0, 1, 0);
    const GLfloat light[] = {view.eye[0], view.eye[1], view.eye[2], 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glRotatef(-90, 1, 0, 0);
    if (view.lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glNormal3f(0.6f, 0.0f, 0.8f);
    glTexCoord2f(0.85f, 0.35f);
}

// What a draw leaves for the steps after it.
struct LeftState {
    GLfloat color[4] = {};
    GLfloat normal[3] = {};
    GLfloat texCoord[4] = {};
    GLboolean texturing = GL_FALSE;
    GLint boundTexture = 0;
};

LeftState leftState() {
    LeftState state;
    glGetFloatv(GL_CURRENT_COLOR, state.color);
    glGetFloatv(GL_CURRENT_NORMAL, state.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, state.texCoord);
    state.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.boundTexture);
    return state;
}

template <size_t n>
::testing::AssertionResult sameValues(const char* what, const GLfloat (&a)[n],
                                      const GLfloat (&b)[n]) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << what << "[" << i << "]: immediate " << a[i]
                                                 << ", compiled " << b[i];
    }
    return ::testing::AssertionSuccess();
}

void expectSameState(const LeftState& immediate, const LeftState& compiled) {
    EXPECT_TRUE(sameValues("colour", immediate.color, compiled.color));
    EXPECT_TRUE(sameValues("normal", immediate.normal, compiled.normal));
    EXPECT_TRUE(sameValues("texture coordinate", immediate.texCoord, compiled.texCoord));
    EXPECT_EQ(immediate.texturing, compiled.texturing) << "GL_TEXTURE_2D enabled";
    EXPECT_EQ(immediate.boundTexture, compiled.boundTexture) << "bound texture";
}

std::string hexColour(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", rgb);
    return text;
}

::testing::AssertionResult samePixels(const scripted::Frame& immediate,
                                      const scripted::Frame& compiled) {
    if (immediate.width != compiled.width || immediate.height != compiled.height)
        return ::testing::AssertionFailure() << "frame sizes differ";
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < immediate.height; ++y) {
        for (int x = 0; x < immediate.width; ++x) {
            if (immediate.rgbAt(x, y) == compiled.rgbAt(x, y)) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << firstX << ", " << firstY
           << "): immediate " << hexColour(immediate.rgbAt(firstX, firstY)) << ", compiled "
           << hexColour(compiled.rgbAt(firstX, firstY));
}

int coveredPixels(const scripted::Frame& frame) {
    int covered = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) covered += frame.rgbAt(x, y) != 0;
    return covered;
}

struct Picture {
    scripted::Frame frame;
    LeftState state;
};

Picture drawn(Model& model, const View& view, Mode mode, bool compiled) {
    beginFrame(view);
    if (mode == Mode::solid)
        compiled ? model.drawSolid() : model.drawSolidImmediate();
    else
        compiled ? model.drawWireframe() : model.drawWireframeImmediate();
    Picture picture;
    picture.state = leftState();
    glFinish();
    picture.frame = scripted::readFrame();
    return picture;
}

// From every view: the immediate picture, then the compiled one (the first view compiles, the
// others replay), compared. Each view must show a good part of the model.
void expectSamePictures(Model& model, Mode mode) {
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        Picture immediate = drawn(model, view, mode, false);
        Picture compiled = drawn(model, view, mode, true);
        EXPECT_GE(coveredPixels(immediate.frame), minimumCoveredPixels)
            << "the view misses the model";
        EXPECT_TRUE(samePixels(immediate.frame, compiled.frame));
        expectSameState(immediate.state, compiled.state);
    }
}

const char* modeName(Mode mode) { return mode == Mode::solid ? "Solid" : "Wireframe"; }

class CompiledDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        sceneError = 0;
        ASSERT_TRUE(context.ok());
        setViewerState();
    }
    scripted::GlContext context{viewWidth, viewHeight};
};

// ---- The demo models ----

struct DemoCase {
    int index;
    Mode mode;
};

class DemoModels : public CompiledDrawing, public ::testing::WithParamInterface<DemoCase> {};

// The demo data folder is written by the demo_data target; its textures are found under data/
// of the working directory, as the viewer finds them.
TEST_P(DemoModels, CompiledPicturesEqualImmediateOnes) {
    std::error_code error;
    std::filesystem::current_path(VERTIKO_DEMO_RUN_DIR, error);
    ASSERT_FALSE(error) << "no demo data folder";
    std::string path = std::string("data/model/") + demo::modelFiles[GetParam().index];
    Model model(path.c_str());
    ASSERT_EQ(sceneError, 0);
    ASSERT_TRUE(scripted::boxes().empty()) << scripted::boxes()[0].text;
    ASSERT_GT(model.modelData.objectCount, 0);
    expectSamePictures(model, GetParam().mode);
}

std::vector<DemoCase> demoCases() {
    std::vector<DemoCase> cases;
    for (int i = 0; i < demo::modelCount; ++i)
        for (Mode mode : {Mode::solid, Mode::wireframe}) cases.push_back({i, mode});
    return cases;
}

std::string demoName(int index) {
    std::string file = demo::modelFiles[index];
    return caseName(file.substr(0, file.find('.')).c_str());
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoModels, ::testing::ValuesIn(demoCases()),
                         [](const ::testing::TestParamInfo<DemoCase>& info) {
                             return demoName(info.param.index) + "_" + modeName(info.param.mode);
                         });

// ---- Whole frames of the viewer ----

class SceneFrames : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        scripted::reset();
        sceneError = 0;
        Settings.width = frameWidth;
        Settings.height = frameHeight;
        Settings.fullscreen = true;
        ASSERT_TRUE(context.ok());
        std::error_code error;
        std::filesystem::current_path(VERTIKO_DEMO_RUN_DIR, error);
        ASSERT_FALSE(error) << "no demo data folder";
    }
    static const int frameWidth = 800, frameHeight = 600;
    scripted::GlContext context{frameWidth, frameHeight};
};

scripted::Frame sceneFrame(DemoScene& scene) {
    FrameInput noInput;
    scene.renderFrame(noInput);
    glFinish();
    return scripted::readFrame();
}

// The viewer's frames of one model at full size, overlay included, lit and unlit, solid and
// wire frame: drawn immediately, then by the list's first draw, then by its replay.
TEST_P(SceneFrames, CompiledFramesEqualImmediateOnes) {
    DemoScene scene;
    ASSERT_EQ(sceneError, 0);
    scene.modelIndex = GetParam();
    Model& model = *scene.models[GetParam()];
    sceneFrame(scene);  // the first frame is lit whatever the switch: the models left it on
    for (bool wireframe : {false, true}) {
        for (bool lighting : {true, false}) {
            SCOPED_TRACE(std::string(wireframe ? "wire frame" : "solid") +
                         (lighting ? ", lit" : ", unlit"));
            scene.switches.wireframe = wireframe;
            scene.switches.lighting = lighting;
            model.useDisplayLists = false;
            scripted::Frame immediate = sceneFrame(scene);
            model.useDisplayLists = true;
            EXPECT_TRUE(samePixels(immediate, sceneFrame(scene))) << "first draw";
            EXPECT_TRUE(samePixels(immediate, sceneFrame(scene))) << "replay";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, SceneFrames, ::testing::Range(0, demo::modelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return demoName(info.param);
                         });

// ---- Fixture models ----

// A flat grid of cells x cells squares, each in two triangles, in the file's plane y = 0 (which
// faces the start camera after the viewer's turn), its corner at (left, bottom) in x and z.
tds::Mesh grid(const std::string& name, float left, float bottom, float side, int cells) {
    tds::Mesh mesh;
    mesh.name = name;
    const int row = cells + 1;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            mesh.points.push_back({left + side * i / cells, 0.0f, bottom + side * j / cells});
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            uint16_t a = uint16_t(j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row + 1),
                     d = uint16_t(a + row);
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({a, c, d});
        }
    }
    return mesh;
}

// Texture coordinates for the first count points of a grid, spread over the texture.
void mapGrid(tds::Mesh& mesh, int cells, size_t count) {
    const int row = cells + 1;
    for (size_t k = 0; k < count && k < mesh.points.size(); ++k)
        mesh.uvs.push_back({float(k % row) / cells * 2, float(k / row) / cells * 2});
}

void paint(tds::Mesh& mesh, const std::string& material) {
    tds::MaterialGroup group{material, {}};
    for (size_t f = 0; f < mesh.faces.size(); ++f) group.faces.push_back(uint16_t(f));
    mesh.groups.push_back(group);
}

// An 8 x 8 texture of four colours in 2 x 2 blocks, so that every coordinate shows.
std::vector<uint8_t> blockTexture() {
    imagefile::Picture picture;
    picture.width = picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 0);
    const uint8_t colours[4][3] = {{230, 40, 40}, {40, 220, 60}, {50, 60, 240}, {240, 230, 80}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* c = colours[(x / 2 + y / 2) % 4];
            picture.set(x, y, c[0], c[1], c[2]);
        }
    return imagefile::bmp24(picture);
}

struct Fixture {
    std::vector<tds::Material> materials;
    std::vector<tds::Mesh> meshes;
    std::vector<tds::Bytes> blocks;  // material blocks already built, after the materials
};

// Objects without coordinates before and after mapped ones: they take the coordinate current
// when they are drawn; one object has fewer coordinates than vertices.
Fixture texturedObjects() {
    Fixture f;
    f.materials = {{"Tiles", 255, 255, 255, "tiles.bmp"}};
    tds::Mesh bare = grid("bare", -1.6f, -1.6f, 1.5f, 3);
    tds::Mesh mapped = grid("mapped", 0.1f, -1.6f, 1.5f, 4);
    mapGrid(mapped, 4, mapped.points.size());
    tds::Mesh bareAgain = grid("bare again", -1.6f, 0.1f, 1.5f, 3);
    // Its faces start at their last corner, so that along the last mapped row a face's first
    // corner has no coordinate while the other two have.
    tds::Mesh shortMap = grid("short map", 0.1f, 0.1f, 1.5f, 4);
    mapGrid(shortMap, 4, shortMap.points.size() / 2);
    for (tds::Triangle& face : shortMap.faces) face = {face[2], face[0], face[1]};
    for (tds::Mesh* mesh : {&bare, &mapped, &bareAgain, &shortMap}) {
        paint(*mesh, "Tiles");
        f.meshes.push_back(*mesh);
    }
    return f;
}

// Colour by the last face-material group, material 0 without a group, white for a name that
// is no material, and a textured material whose last group is lost (drawn untextured).
Fixture colouredObjects() {
    Fixture f;
    f.materials = {{"Red", 220, 30, 30, ""},
                   {"Green", 30, 200, 40, ""},
                   {"Blue", 40, 50, 230, ""},
                   {"Tiles", 255, 255, 255, "tiles.bmp"}};
    tds::Mesh red = grid("red", -1.6f, -1.6f, 1.0f, 3);
    paint(red, "Red");
    tds::Mesh greenThenBlue = grid("green then blue", -0.5f, -1.6f, 1.0f, 3);
    paint(greenThenBlue, "Green");
    paint(greenThenBlue, "Blue");
    tds::Mesh noGroup = grid("no group", 0.6f, -1.6f, 1.0f, 3);
    tds::Mesh unknown = grid("unknown", -1.6f, 0.1f, 1.0f, 3);
    paint(unknown, "Nothing");
    tds::Mesh lostTexture = grid("lost texture", -0.5f, 0.1f, 1.0f, 3);
    mapGrid(lostTexture, 3, lostTexture.points.size());
    paint(lostTexture, "Tiles");
    paint(lostTexture, "Nothing");
    tds::Mesh textured = grid("textured", 0.6f, 0.1f, 1.0f, 3);
    mapGrid(textured, 3, textured.points.size());
    paint(textured, "Tiles");
    f.meshes = {red, greenThenBlue, noGroup, unknown, lostTexture, textured};
    return f;
}

// Faces with repeated corners, collinear corners, an object without faces, and faces whose
// corners lie past the vertex list among good ones.
Fixture degenerateObjects() {
    Fixture f;
    f.materials = {{"Grey", 180, 180, 180, ""}, {"Tiles", 255, 255, 255, "tiles.bmp"}};
    tds::Mesh repeated = grid("repeated", -1.6f, -1.6f, 1.5f, 3);
    repeated.faces.push_back({0, 0, 5});
    repeated.faces.push_back({3, 3, 3});
    repeated.faces.push_back({0, 1, 2});  // along one row
    paint(repeated, "Grey");
    tds::Mesh facesless = grid("no faces", 0.1f, -1.6f, 1.5f, 3);
    facesless.faces.clear();
    paint(facesless, "Grey");
    tds::Mesh pastTheEnd = grid("past the end", -1.6f, 0.1f, 1.5f, 3);
    uint16_t count = uint16_t(pastTheEnd.points.size());
    pastTheEnd.faces.insert(pastTheEnd.faces.begin() + 3, {0, count, 1});
    pastTheEnd.faces.push_back({2, 3, uint16_t(count + 7)});
    paint(pastTheEnd, "Grey");
    tds::Mesh texturedPast = grid("textured past the end", 0.1f, 0.1f, 1.5f, 3);
    mapGrid(texturedPast, 3, texturedPast.points.size());
    texturedPast.faces.insert(texturedPast.faces.begin() + 5, {uint16_t(count + 1), 4, 5});
    paint(texturedPast, "Tiles");
    f.meshes = {repeated, facesless, pastTheEnd, texturedPast};
    return f;
}

// For files opened by name: groups of several materials within one object, faces in no group,
// a texture with alpha beside the model, tiling and a map amount, a transparent object in front
// of the others, a two-sided and a shiny material.
Fixture materialGroupObjects() {
    Fixture f;
    tds::Bytes tiling = tds::join({tds::chunk(tds::INT_PERCENTAGE, tds::u16(60)),
                                   tds::chunk(tds::MAP_U_SCALE, tds::f32(2)),
                                   tds::chunk(tds::MAP_ROTATION, tds::f32(30))});
    tds::Bytes shininess = tds::join({tds::color24Chunk(tds::SPECULAR_COLOR, 255, 255, 255),
                                      tds::intPercentChunk(tds::SHININESS, 20),
                                      tds::intPercentChunk(tds::SHININESS_STRENGTH, 90)});
    f.blocks = {tds::materialBlock({"Red", 220, 30, 30, ""}),
                tds::materialBlock({"Tiles", 200, 100, 50, "TILES.BMP"}, {}, tiling),
                tds::materialBlock({"Glass", 40, 60, 230, ""}, tds::intPercentChunk(tds::TRANSPARENCY, 40), {}),
                tds::materialBlock({"Leaf", 255, 255, 255, "leaf.tga"}, tds::chunk(tds::TWO_SIDED, tds::Bytes{}), {}),
                tds::materialBlock({"Shiny", 120, 20, 120, ""}, shininess, {})};
    tds::Mesh mixed = grid("mixed", -1.6f, -1.6f, 1.5f, 4);
    mapGrid(mixed, 4, mixed.points.size());
    tds::MaterialGroup redFaces{"Red", {}}, tileFaces{"Tiles", {}};
    for (size_t face = 0; face < mixed.faces.size(); ++face) {
        if (face % 3 == 0) redFaces.faces.push_back(uint16_t(face));
        if (face % 3 == 1) tileFaces.faces.push_back(uint16_t(face));
    }
    mixed.groups = {redFaces, tileFaces};
    tds::Mesh leaves = grid("leaves", 0.1f, -1.6f, 1.5f, 4);
    mapGrid(leaves, 4, leaves.points.size());
    for (tds::Triangle& face : leaves.faces) std::swap(face[1], face[2]);  // turned away
    paint(leaves, "Leaf");
    tds::Mesh shinyGrid = grid("shiny", -1.6f, 0.1f, 1.5f, 4);
    paint(shinyGrid, "Shiny");
    tds::Mesh glassPane = grid("glass", -0.8f, -0.8f, 2.0f, 2);
    for (tds::Point& point : glassPane.points) point[1] = -0.4f;  // in front of the others
    paint(glassPane, "Glass");
    f.meshes = {glassPane, mixed, leaves, shinyGrid, grid("grey", 0.1f, 0.1f, 1.5f, 4)};
    return f;
}

// 8 x 8 with a clear hole in the middle.
std::vector<uint8_t> leafTexture() {
    return picturefile::tga(picturefile::makeImage(8, 8, [](int x, int y) {
        bool hole = x >= 2 && x < 6 && y >= 2 && y < 6;
        return picturefile::Rgba{uint8_t(30 * x), 200, uint8_t(30 * y), uint8_t(hole ? 0 : 255)};
    }), picturefile::TgaKind{2, 32, 24, true, false, false, -1});
}

struct FixtureCase {
    const char* what;
    Fixture (*build)();
    Mode mode;
    bool byName = false;  // drawn as a file opened by name
};
PRINT_CASE_AS_WHAT(FixtureCase)

class FixtureFolder : public CompiledDrawing {
protected:
    std::string write(const Fixture& fixture) {
        folder.write("data/tiles.bmp", blockTexture());
        folder.write("data/model/tiles.bmp", blockTexture());
        folder.write("data/textures/leaf.tga", leafTexture());
        std::vector<tds::Bytes> blocks;
        for (const tds::Material& material : fixture.materials) blocks.push_back(tds::materialBlock(material));
        blocks.insert(blocks.end(), fixture.blocks.begin(), fixture.blocks.end());
        folder.write("data/model/fixture.3ds", tds::modelFileOfBlocks(blocks, fixture.meshes));
        return "data/model/fixture.3ds";
    }
    TempFolder folder;
};

class FixtureModels : public FixtureFolder, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureModels, CompiledPicturesEqualImmediateOnes) {
    ModelOptions options = GetParam().byName ? fileModelOptions() : ModelOptions();
    Model model(write(GetParam().build()).c_str(), options);
    ASSERT_EQ(sceneError, 0);
    ASSERT_GT(model.modelData.objectCount, 0);
    expectSamePictures(model, GetParam().mode);
}

const FixtureCase fixtureCases[] = {
    {"textured solid", texturedObjects, Mode::solid},
    {"textured wire frame", texturedObjects, Mode::wireframe},
    {"coloured solid", colouredObjects, Mode::solid},
    {"coloured wire frame", colouredObjects, Mode::wireframe},
    {"degenerate solid", degenerateObjects, Mode::solid},
    {"degenerate wire frame", degenerateObjects, Mode::wireframe},
    {"material groups by name solid", materialGroupObjects, Mode::solid, true},
    {"material groups by name wire frame", materialGroupObjects, Mode::wireframe, true},
    {"degenerate by name solid", degenerateObjects, Mode::solid, true},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureModels, ::testing::ValuesIn(fixtureCases), NameByWhat());

// ---- Compiling once, replaying, deleting ----

class ListLifetime : public FixtureFolder {};

TEST_F(ListLifetime, AModelNeverDrawnHasNoLists) {
    Model model(write(colouredObjects()).c_str());
    EXPECT_EQ(model.solidList, 0u);
    EXPECT_EQ(model.wireframeList, 0u);
}

TEST_F(ListLifetime, EachModeCompilesOnItsFirstDraw) {
    Model model(write(colouredObjects()).c_str());
    beginFrame(views[0]);
    model.drawSolid();
    ASSERT_NE(model.solidList, 0u);
    EXPECT_TRUE(glIsList(model.solidList));
    EXPECT_EQ(model.wireframeList, 0u);
    GLuint solid = model.solidList;
    model.drawSolid();
    EXPECT_EQ(model.solidList, solid) << "the second draw made a new list";
    model.drawWireframe();
    ASSERT_NE(model.wireframeList, 0u);
    EXPECT_NE(model.wireframeList, solid);
    EXPECT_TRUE(glIsList(model.wireframeList));
}

TEST_F(ListLifetime, TheListsGoWithTheModel) {
    auto model = std::make_unique<Model>(write(colouredObjects()).c_str());
    beginFrame(views[0]);
    model->drawSolid();
    model->drawWireframe();
    GLuint solid = model->solidList, wireframe = model->wireframeList;
    ASSERT_TRUE(glIsList(solid) && glIsList(wireframe));
    model.reset();
    EXPECT_FALSE(glIsList(solid));
    EXPECT_FALSE(glIsList(wireframe));
}

TEST_F(ListLifetime, LaterDrawsReplayWhatTheFirstCompiled) {
    Model model(write(colouredObjects()).c_str());
    for (Mode mode : {Mode::solid, Mode::wireframe}) {
        SCOPED_TRACE(modeName(mode));
        Picture first = drawn(model, views[0], mode, true);
        // Moving the vertices afterwards changes only what is issued anew.
        for (MeshObject& object : model.modelData.objects)
            for (int32_t v = 0; v < object.numVerts; ++v) object.verts[v].x += 0.4f;
        EXPECT_TRUE(samePixels(first.frame, drawn(model, views[0], mode, true).frame));
        EXPECT_FALSE(samePixels(first.frame, drawn(model, views[0], mode, false).frame));
    }
}

TEST_F(ListLifetime, WithoutListsEveryDrawIsImmediate) {
    Model model(write(colouredObjects()).c_str());
    model.useDisplayLists = false;
    Picture first = drawn(model, views[0], Mode::solid, true);
    for (MeshObject& object : model.modelData.objects)
        for (int32_t v = 0; v < object.numVerts; ++v) object.verts[v].x += 0.4f;
    EXPECT_FALSE(samePixels(first.frame, drawn(model, views[0], Mode::solid, true).frame));
    EXPECT_EQ(model.solidList, 0u);
}

TEST_F(ListLifetime, AnEmptyModelCompilesNothing) {
    Model model("data/model/missing.3ds");  // reported by the importer; the model stays empty
    ASSERT_EQ(model.modelData.objectCount, 0);
    beginFrame(views[0]);
    model.drawSolid();
    model.drawWireframe();
    EXPECT_EQ(model.solidList, 0u);
    EXPECT_EQ(model.wireframeList, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- The first picture while the compile waits ----

Picture drawnFromArrays(Model& model, const View& view) {
    beginFrame(view);
    model.drawSolidFromArrays();
    Picture picture;
    picture.state = leftState();
    glFinish();
    picture.frame = scripted::readFrame();
    return picture;
}

// The solid picture from the arrays equals the one drawn call by call, from every view, and
// leaves the same current state.
void expectArraysMatchImmediate(Model& model) {
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        Picture immediate = drawn(model, view, Mode::solid, false);
        Picture arrays = drawnFromArrays(model, view);
        EXPECT_GE(coveredPixels(immediate.frame), minimumCoveredPixels);
        EXPECT_TRUE(samePixels(immediate.frame, arrays.frame));
        expectSameState(immediate.state, arrays.state);
    }
}

class FirstPictureOfADemoModel : public CompiledDrawing,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(FirstPictureOfADemoModel, FromTheArraysEqualsTheImmediateOne) {
    std::error_code error;
    std::filesystem::current_path(VERTIKO_DEMO_RUN_DIR, error);
    ASSERT_FALSE(error) << "no demo data folder";
    Model model((std::string("data/model/") + demo::modelFiles[GetParam()]).c_str());
    ASSERT_GT(model.modelData.objectCount, 0);
    expectArraysMatchImmediate(model);
}

INSTANTIATE_TEST_SUITE_P(Demo, FirstPictureOfADemoModel, ::testing::Range(0, demo::modelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return demoName(info.param);
                         });

class FirstPictureOfAFixture : public FixtureFolder,
                               public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FirstPictureOfAFixture, FromTheArraysEqualsTheImmediateOne) {
    ModelOptions options = GetParam().byName ? fileModelOptions() : ModelOptions();
    Model model(write(GetParam().build()).c_str(), options);
    ASSERT_GT(model.modelData.objectCount, 0);
    expectArraysMatchImmediate(model);
}

const FixtureCase firstPictureCases[] = {
    {"textured", texturedObjects, Mode::solid},
    {"coloured", colouredObjects, Mode::solid},
    {"degenerate", degenerateObjects, Mode::solid},
    {"material groups by name", materialGroupObjects, Mode::solid, true},
    {"degenerate by name", degenerateObjects, Mode::solid, true},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, FirstPictureOfAFixture, ::testing::ValuesIn(firstPictureCases),
                         NameByWhat());

TEST_F(ListLifetime, WaitingForTheSecondDrawTheFirstComesFromTheArrays) {
    Model model(write(colouredObjects()).c_str());
    model.compileAtSecondDraw = true;
    Picture first = drawn(model, views[0], Mode::solid, true);
    EXPECT_EQ(model.solidList, 0u) << "the first draw compiled";
    Picture second = drawn(model, views[0], Mode::solid, true);
    ASSERT_NE(model.solidList, 0u);
    EXPECT_TRUE(samePixels(first.frame, second.frame));
    // The wire frame waits the same way, on its own first draw.
    drawn(model, views[0], Mode::wireframe, true);
    EXPECT_EQ(model.wireframeList, 0u);
    drawn(model, views[0], Mode::wireframe, true);
    EXPECT_NE(model.wireframeList, 0u);
}

}  // namespace
