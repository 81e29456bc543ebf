// The drawable model: which textures its materials get, and what it draws (pixels read back).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/model/bmp_builder.h"
#include "tests/model/case_names.h"
#include "tests/model/jpeg_fixture.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using bmpfixture::Rgb;

// The context and the projection share this size, so one projected unit is one pixel. The colours
// are packed as 0xRRGGBB, the form rgbAt is compared in.
const int viewSize = 64;
const unsigned black = 0x000000, white = 0xFFFFFF;

// A square over the whole view, in two triangles, with texture coordinates 0 to 1.
tds::Mesh square(const std::vector<tds::MaterialGroup>& groups, bool withUvs = true) {
    // Corners run counter-clockwise from the bottom left. Face 0 is the lower right triangle and
    // face 1 the upper left, so pixels (48, 16) and (16, 48) probe one face each.
    tds::Mesh mesh;
    mesh.name = "square";
    mesh.points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    if (withUvs) mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.groups = groups;
    return mesh;
}

tds::Material material(const std::string& name, Rgb color, const std::string& textureFile = "") {
    tds::Material m;
    m.name = name;
    m.r = color.r, m.g = color.g, m.b = color.b;
    m.textureFile = textureFile;
    return m;
}

// The path is the same on each call, so a test that builds several models replaces the file each
// time. A material's position in the vector is the index that tests expect in materialId and
// textureIds.
std::string writeModel(const TempFolder& folder, const std::vector<tds::Material>& materials,
                       const std::vector<tds::Mesh>& meshes) {
    folder.write("data/model/test.3ds", tds::modelFile(materials, meshes));
    return "data/model/test.3ds";
}

// A 2 x 2 BMP: bottom row red, green; top row blue, white.
std::vector<uint8_t> fourColorBmp() {
    bmpfixture::BmpFile bmp;
    bmp.width = 2;
    bmp.height = 2;
    // Listed from the top row down: red, the third entry, is the bottom left texel that shows at
    // pixel (16, 16) of a textured square.
    bmp.colors = {Rgb{0, 0, 255}, Rgb{255, 255, 255}, Rgb{255, 0, 0}, Rgb{0, 255, 0}};
    return bmpfixture::build(bmp);
}

// An 8 x 8 JPEG: top half red, bottom half blue.
void writeRedOverBlueJpeg(const std::string& path) {
    std::vector<std::vector<uint8_t>> rows(4, {255, 0, 0});
    rows.insert(rows.end(), 4, {0, 0, 255});
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper only; the
    // calling test goes on.
    ASSERT_TRUE(jpegfixture::write(path, 8, 8, jpegfixture::Layout::rgb, jpegfixture::rowsOf(8, rows)));
}

scripted::Frame draw(Model& model, bool wireframe = false) {
    // Constructing a Model turns lighting on, so it has to be turned off here, after construction
    // and before drawing.
    glDisable(GL_LIGHTING);  // the colours sent, unshaded
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewSize, 0, viewSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The square's corners at the view's corners.
    glTranslatef(viewSize / 2.0f, viewSize / 2.0f, 0);
    // The scale is named last and so applies to a vertex first: -1 becomes -32 and then 0, 1
    // becomes 64, and -0.75 becomes 8. In the other order the shift itself would be scaled by 32.
    glScalef(viewSize / 2.0f, viewSize / 2.0f, 1);
    if (wireframe) {
        model.drawWireframe();
    } else {
        model.drawSolid();
    }
    glFinish();
    return scripted::readFrame();
}

::testing::AssertionResult colorNear(unsigned actual, unsigned expected, int tolerance = 8) {
    // Red, green and blue are compared separately, because a difference of the packed numbers
    // would count one step of red as 65536. For example 0xFA0000 is 5 away from 0xFF0000 and
    // passes at the default tolerance.
    for (int shift : {16, 8, 0}) {
        int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) {
            return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << ", got 0x" << actual;
        }
    }
    return ::testing::AssertionSuccess();
}

// Gives each test its own folder, GL context and cleared scripted state. The members are built
// before SetUp runs, folder first, and destroyed in reverse order, so the context goes before the
// folder.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style a death test starts the test program again and reruns the test up to its
        // EXPECT_EXIT, instead of going on from a forked copy that already holds a GL context.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        scripted::reset();
        // A global that outlives the test; a 1 left by an earlier test would otherwise be read as
        // this one's result.
        sceneError = 0;
        ASSERT_TRUE(context.ok());
        folder.makeFolder("data/model");
    }
    TempFolder folder;
    scripted::GlContext context{viewSize, viewSize};
};

// ---- Textures of the materials ----

struct TextureCase {
    const char* what;
    std::string textureFile;  // as the material names it
    std::string onDisk;       // the file written under data/, empty for none
    // Whether texture slot 0, that of the sole material, ends up with a nonzero id.
    bool textured;
    // The expected value of the global after construction: 1 for a texture name of unsupported
    // type, 0 otherwise.
    int sceneError;
};
PRINT_CASE_AS_WHAT(TextureCase)

class ModelTextures : public ModelTest, public ::testing::WithParamInterface<TextureCase> {};

// The model has one material, so slot 0 alone may be filled and the other 99 must stay 0. No box
// may appear even for a refused type, which is reported through sceneError.
TEST_P(ModelTextures, MaterialGetsItsTextureByExtension) {
    const TextureCase& c = GetParam();
    if (!c.onDisk.empty()) {
        // Unsupported names such as skin.jpe and old.wood.bmp also get a readable picture on disk,
        // so their refusal comes from the name and not from an absent file.
        if (c.onDisk.find(".bmp") != std::string::npos || c.onDisk.find(".BMP") != std::string::npos) {
            folder.write("data/" + c.onDisk, fourColorBmp());
        } else {
            folder.makeFolder("data");
            writeRedOverBlueJpeg("data/" + c.onDisk);
        }
    }
    Model model(writeModel(folder, {material("m", Rgb{1, 2, 3}, c.textureFile)}, {square({{"m", {0, 1}}})}).c_str());
    EXPECT_EQ(model.textureIds[0] != 0, c.textured);
    EXPECT_EQ(sceneError, c.sceneError);
    EXPECT_TRUE(scripted::boxes().empty());
    for (int i = 1; i < 100; ++i) EXPECT_EQ(model.textureIds[i], 0u) << "slot " << i;
}

// The extension runs from the first dot to the end and must match as a whole: old.wood.bmp yields
// .wood.bmp and is refused, as is .bmpx. The last three rows name a file whose case on disk
// differs, one of them also with a backslash as separator, and still expect a texture.
const TextureCase textureCases[] = {
    {"upper-case JPG", "Wood.JPG", "Wood.JPG", true, 0},
    {"jpeg", "skin.jpeg", "skin.jpeg", true, 0},
    {"bmp", "wall.bmp", "wall.bmp", true, 0},
    {"jpe", "skin.jpe", "skin.jpe", false, 1},
    {"tga", "stone.tga", "", false, 1},
    {"extension after the first dot", "old.wood.bmp", "old.wood.bmp", false, 1},
    {"no dot", "texture", "", false, 1},
    {"bmpx", "tile.bmpx", "", false, 1},
    {"empty name", "", "", false, 0},
    {"BMP named in upper case, stored in lower case", "MP5SIL.BMP", "mp5sil.bmp", true, 0},
    {"JPG named in upper case, stored with jpg", "CWALL02.JPG", "CWALL02.jpg", true, 0},
    {"backslash folder in another case", "Sub\\Wall.BMP", "sub/wall.bmp", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Names, ModelTextures, ::testing::ValuesIn(textureCases), NameByWhat());

// The bad material comes first, so a texture in slot 1 proves that loading continued after the
// failure. The error text is checked in the first box and the path in the caption of the second.
TEST_F(ModelTest, MissingJpegGivesTwoBoxesAndConstructionGoesOn) {
    folder.write("data/wall.bmp", fourColorBmp());
    Model model(writeModel(folder, {material("a", Rgb{}, "none.jpg"), material("b", Rgb{}, "wall.bmp")},
                           {square({{"a", {0, 1}}})})
                    .c_str());
    EXPECT_EQ(model.textureIds[0], 0u);
    EXPECT_NE(model.textureIds[1], 0u);
    ASSERT_EQ(scripted::boxes().size(), 2u);
    EXPECT_EQ(scripted::boxes()[0].text, "Unable to load JPG File!");
    EXPECT_EQ(scripted::boxes()[1].caption, "data/none.jpg");
    // A missing JPEG of a supported type is told in boxes but does not fail the scene, unlike an
    // unsupported extension.
    EXPECT_EQ(sceneError, 0);
}

TEST_F(ModelTest, NamesClimbingOutOfDataAreOfNoKnownTypeAndOpenNothing) {
    // The extension starts at the first dot, which a ".." component holds or precedes.
    folder.write("wall.bmp", fourColorBmp());
    // Both pictures lie exactly where the climbing names lead from data, so following either name
    // would find a readable file and fill a slot.
    writeRedOverBlueJpeg("sky.jpg");
    Model model(writeModel(folder, {material("a", Rgb{}, "../wall.bmp"), material("b", Rgb{}, "..\\sky.jpg")},
                           {square({{"a", {0, 1}}})})
                    .c_str());
    EXPECT_EQ(model.textureIds[0], 0u);
    EXPECT_EQ(model.textureIds[1], 0u);
    EXPECT_EQ(sceneError, 1);
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(ModelTest, MissingBmpEndsTheProcessWithStatusZero) {
    std::string path = writeModel(folder, {material("a", Rgb{}, "none.bmp")}, {square({{"a", {0, 1}}})});
    // The constructor runs in a child process, so its exit does not end the test run; the parent
    // checks the child's status.
    EXPECT_EXIT(Model model(path.c_str()), ::testing::ExitedWithCode(0), "");
}

// The hundred plain materials fill slots 0 to 99, which puts "beyond" at index 100, one past the
// last slot. Its missing BMP would exit the process if it were looked for, so reaching the checks
// shows it was not.
TEST_F(ModelTest, MaterialsBeyondTheHundredthSlotGetNoTexture) {
    std::vector<tds::Material> materials;
    for (int i = 0; i < 100; ++i) materials.push_back(material("m" + std::to_string(i), Rgb{}));
    materials.push_back(material("beyond", Rgb{10, 200, 30}, "none.bmp"));  // would end the process
    Model model(writeModel(folder, materials, {square({{"beyond", {0, 1}}})}).c_str());
    ASSERT_EQ(model.modelData.materialCount, 101);
    EXPECT_EQ(model.modelData.objects[0].materialId, 100);
    // hasTexture is set because the material names a file, not because a texture was loaded.
    // Drawing must therefore cope with a set flag and an index that has no slot.
    EXPECT_TRUE(model.modelData.objects[0].hasTexture);
    EXPECT_TRUE(scripted::boxes().empty());
    // 0x0AC81E is the material's 10, 200, 30. A missing JPEG within the slots draws white instead,
    // so the two cases must stay apart.
    EXPECT_TRUE(colorNear(draw(model).rgbAt(32, 32), 0x0AC81E)) << "drawn untextured in its colour";
}

// The type check does not depend on the slot: stone.tga fails the scene at material 99 and at
// material 100 alike, and a supported type beyond the slots is not read at all.
TEST_F(ModelTest, TextureTypesAreCheckedForEveryMaterialWhateverItsSlot) {
    const struct {
        // The number of plain materials placed in front, and so the index of the one under test:
        // 99 is the last slot, 100 the first beyond.
        int position;
        const char* textureFile;
        int sceneError;
    } cases[] = {{99, "stone.tga", 1}, {100, "stone.tga", 1}, {150, "texture", 1},
                 {100, "none.bmp", 0}, {100, "none.jpg", 0}};
    for (const auto& c : cases) {
        // Cleared each round so that the 1 from an unsupported type cannot pass for the result of
        // the next row, where 0 may be expected.
        sceneError = 0;
        std::vector<tds::Material> materials;
        for (int i = 0; i < c.position; ++i) materials.push_back(material("m" + std::to_string(i), Rgb{}));
        materials.push_back(material("last", Rgb{}, c.textureFile));
        Model model(writeModel(folder, materials, {square({{"last", {0, 1}}})}).c_str());
        ASSERT_EQ(model.modelData.materialCount, c.position + 1);
        EXPECT_EQ(sceneError, c.sceneError) << c.textureFile << " at material " << c.position;
    }
    // Within the slots none.jpg would raise two boxes and none.bmp would end the process; here
    // neither may happen.
    EXPECT_TRUE(scripted::boxes().empty()) << "a missing file beyond the slots is never opened";
}

TEST_F(ModelTest, EveryModelEnablesLightingEvenWhenEmpty) {
    // No such file is written, so the import yields no objects, yet the constructor must still set
    // the lighting state.
    Model model("data/model/none.3ds");
    EXPECT_EQ(model.modelData.objectCount, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(ModelTest, ModelWithoutObjectsLeavesTheGlStateAlone) {
    Model model("data/model/none.3ds");
    // Texturing and the colour are set as markers before drawing: with no objects, neither drawing
    // method may switch texturing off or send a colour of its own.
    glEnable(GL_TEXTURE_2D);
    glColor3ub(10, 20, 30);
    model.drawSolid();
    model.drawWireframe();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    // The tolerance is below one 8-bit step, about 0.0039, so a neighbouring colour value would
    // fail.
    EXPECT_NEAR(color[0], 10 / 255.0, 1e-3);
}

// ---- Drawing ----

TEST_F(ModelTest, UntexturedObjectShowsItsDiffuseColour) {
    Model model(writeModel(folder, {material("paint", Rgb{200, 40, 10})}, {square({{"paint", {0, 1}}})}).c_str());
    scripted::Frame frame = draw(model);
    EXPECT_EQ(frame.rgbAt(32, 32), 0xC8280Au);
    // Close to the top left corner, so this pixel also shows that face 1 is drawn and reaches the
    // edge of the view. The colour is exact because nothing shades or filters it.
    EXPECT_EQ(frame.rgbAt(2, 61), 0xC8280Au);
}

// The mesh has no material group at all. The two materials differ in colour, so 0x005AB4, which is
// 0, 90, 180, can only come from the first.
TEST_F(ModelTest, ObjectWithoutFaceMaterialTakesTheFirstMaterialsColour) {
    Model model(writeModel(folder, {material("first", Rgb{0, 90, 180}), material("second", Rgb{1, 1, 1})},
                           {square({})})
                    .c_str());
    EXPECT_EQ(draw(model).rgbAt(32, 32), 0x005AB4u);
}

TEST_F(ModelTest, UntexturedObjectNamingAnUnknownMaterialIsWhite) {
    Model model(writeModel(folder, {material("paint", Rgb{200, 40, 10})}, {square({{"unknown", {0, 1}}})}).c_str());
    // An unknown name gives -1, not the first material as a mesh without groups would use. The
    // assertions fix this state first, so the white pixel below is known to come from it.
    ASSERT_EQ(model.modelData.objects[0].materialId, -1);
    ASSERT_FALSE(model.modelData.objects[0].hasTexture);
    EXPECT_EQ(draw(model).rgbAt(32, 32), white);
}

TEST_F(ModelTest, ObjectOfAModelWithoutMaterialsIsWhite) {
    Model model(writeModel(folder, {}, {square({})}).c_str());
    EXPECT_EQ(draw(model).rgbAt(32, 32), white);
}

// The sampled pixels sit near the texel centres, where even linear filtering mixes in little of
// the neighbours. Pixel centre 16.5 is 0.516 texels in, 0.016 past the centre, which adds about 4
// of 255 from the next texel and stays within the tolerance of 8.
TEST_F(ModelTest, BmpTexturedObjectShowsItsTexels) {
    folder.write("data/four.bmp", fourColorBmp());
    Model model(writeModel(folder, {material("tex", Rgb{9, 9, 9}, "four.bmp")}, {square({{"tex", {0, 1}}})}).c_str());
    scripted::Frame frame = draw(model);
    EXPECT_TRUE(colorNear(frame.rgbAt(16, 16), 0xFF0000)) << "bottom left";
    EXPECT_TRUE(colorNear(frame.rgbAt(48, 16), 0x00FF00)) << "bottom right";
    EXPECT_TRUE(colorNear(frame.rgbAt(16, 48), 0x0000FF)) << "top left";
    EXPECT_TRUE(colorNear(frame.rgbAt(48, 48), 0xFFFFFF)) << "top right";
}

TEST_F(ModelTest, JpegTexturedObjectShowsItsTexels) {
    folder.makeFolder("data");
    writeRedOverBlueJpeg("data/sky.jpg");
    Model model(writeModel(folder, {material("tex", Rgb{9, 9, 9}, "sky.jpg")}, {square({{"tex", {0, 1}}})}).c_str());
    scripted::Frame frame = draw(model);
    // JPEG rows come top first while texture coordinate v grows upwards, so red at height 56 and
    // blue at height 8 show that the picture is not upside down.
    EXPECT_TRUE(colorNear(frame.rgbAt(32, 56), 0xFF0000, 12)) << "top";
    EXPECT_TRUE(colorNear(frame.rgbAt(32, 8), 0x0000FF, 12)) << "bottom";
}

// The material names a texture but its slot stays 0. The object is then drawn white, not in the
// material's 9, 9, 9.
TEST_F(ModelTest, ObjectWhoseJpegIsMissingIsWhite) {
    Model model(writeModel(folder, {material("tex", Rgb{9, 9, 9}, "none.jpg")}, {square({{"tex", {0, 1}}})}).c_str());
    EXPECT_EQ(draw(model).rgbAt(32, 32), white);
}

TEST_F(ModelTest, TexturedObjectWithUnknownLastMaterialIsWhite) {
    // The last face-material group names no material: materialId -1 with hasTexture set.
    folder.write("data/four.bmp", fourColorBmp());
    Model model(writeModel(folder, {material("tex", Rgb{9, 9, 9}, "four.bmp")},
                           {square({{"tex", {0}}, {"unknown", {1}}})})
                    .c_str());
    ASSERT_EQ(model.modelData.objects[0].materialId, -1);
    ASSERT_TRUE(model.modelData.objects[0].hasTexture);
    scripted::Frame frame = draw(model);
    // This pixel lies in face 0, whose own group names the textured material, and the next one in
    // face 1. Both are white because the object is drawn with one material, that of its last
    // group, and not group by group.
    EXPECT_EQ(frame.rgbAt(48, 16), white);
    EXPECT_EQ(frame.rgbAt(16, 48), white);
}

TEST_F(ModelTest, TexturedObjectEndingOnAnUntexturedMaterialIsWhite) {
    folder.write("data/four.bmp", fourColorBmp());
    Model model(writeModel(folder, {material("tex", Rgb{9, 9, 9}, "four.bmp"), material("plain", Rgb{50, 60, 70})},
                           {square({{"tex", {0}}, {"plain", {1}}})})
                    .c_str());
    // The last group wins, so the index is that of "plain", while the earlier group makes the
    // object count as textured. The pixel is then neither the blue texel nor 50, 60, 70.
    ASSERT_EQ(model.modelData.objects[0].materialId, 1);
    EXPECT_EQ(draw(model).rgbAt(16, 48), white);
}

TEST_F(ModelTest, WireframeLightsOnlyTheEdges) {
    tds::Mesh triangle;
    triangle.name = "triangle";
    // In pixels the corners are (8, 8), (56, 8) and (8, 56), so the long edge runs along x + y =
    // 64.
    triangle.points = {{-0.75f, -0.75f, 0}, {0.75f, -0.75f, 0}, {-0.75f, 0.75f, 0}};
    triangle.faces = {{0, 1, 2}};
    triangle.groups = {{"paint", {0}}};
    Model model(writeModel(folder, {material("paint", Rgb{255, 255, 0})}, {triangle}).c_str());
    scripted::Frame frame = draw(model, true);
    EXPECT_EQ(frame.rgbAt(20, 20), black) << "inside";
    int litOnBottomEdge = 0, litOnLeftEdge = 0;
    // The edges lie at coordinate 8, on the border between pixels 7 and 8, and either may be lit.
    // Pixels 7 to 9 are searched, and a count of exactly one also checks that the line is one
    // pixel wide.
    for (int d = -1; d <= 1; ++d) {
        litOnBottomEdge += frame.rgbAt(32, 8 + d) == 0xFFFF00u;
        litOnLeftEdge += frame.rgbAt(8 + d, 32) == 0xFFFF00u;
    }
    EXPECT_EQ(litOnBottomEdge, 1);
    EXPECT_EQ(litOnLeftEdge, 1);
    // The centre of this pixel is (32.5, 32.5), whose sum of 65 puts it just past the long edge.
    EXPECT_EQ(frame.rgbAt(32, 32), black) << "the middle of the long edge's far side";
}

// ---- Guards against indices beyond the arrays ----

// Replaces the imported square's arrays: vertexCount vertices (and normals), texCoordCount
// texture coordinates, the faces as given.
void replaceArrays(MeshObject& object, int32_t vertexCount, int32_t texCoordCount, const std::vector<Face>& faces) {
    // The object owns these arrays, so the old ones are freed before being replaced, and the new
    // ones also come from new[] to allow the same release later.
    delete[] object.verts;
    delete[] object.normals;
    delete[] object.texVerts;
    delete[] object.faces;
    const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    object.verts = new Vec3[vertexCount];
    object.normals = new Vec3[vertexCount];
    for (int32_t i = 0; i < vertexCount; ++i) object.verts[i] = corners[i % 4], object.normals[i] = Vec3{0, 0, 1};
    // No coordinates means a null pointer, not an empty array. Otherwise each entry is (0.25,
    // 0.25), the centre of the bottom left texel of a 2 x 2 texture.
    object.texVerts = texCoordCount ? new Vec2[texCoordCount] : nullptr;
    for (int32_t i = 0; i < texCoordCount; ++i) object.texVerts[i] = Vec2{0.25f, 0.25f};
    object.faces = new Face[faces.size()];
    for (size_t i = 0; i < faces.size(); ++i) object.faces[i] = faces[i];
    // The counts must change together with the arrays, because drawing can judge a face's indices
    // only against them.
    object.numVerts = vertexCount;
    object.numTexVerts = texCoordCount;
    object.numFaces = int32_t(faces.size());
}

TEST_F(ModelTest, FaceReachingPastTheVerticesIsNotDrawn) {
    Model model(writeModel(folder, {material("paint", Rgb{0, 255, 0})}, {square({{"paint", {0, 1}}})}).c_str());
    // Face 0 is the lower right triangle; face 1 names vertex 4 of four, and vertex -1.
    replaceArrays(model.modelData.objects[0], 4, 0, {Face{{0, 1, 2}}, Face{{0, 2, 4}}, Face{{0, 2, -1}}});
    // Solid and wire frame drawing are separate methods, and each must skip the bad faces itself.
    for (bool wireframe : {false, true}) {
        scripted::Frame frame = draw(model, wireframe);
        EXPECT_EQ(frame.rgbAt(10, 54), black) << (wireframe ? "wire frame" : "solid");
        if (!wireframe) {
            // Face 0 covers this pixel and must survive its bad neighbours. Wire frame fills
            // nothing, so the check is for solid drawing only.
            EXPECT_EQ(frame.rgbAt(54, 10), 0x00FF00u);
        }
    }
}

TEST_F(ModelTest, CornerBeyondTheTextureCoordinatesSendsNone) {
    folder.write("data/four.bmp", fourColorBmp());
    Model model(writeModel(folder, {material("tex", Rgb{}, "four.bmp")}, {square({{"tex", {0, 1}}})}).c_str());
    // One texture coordinate (the red texel) for four vertices: every corner uses it.
    replaceArrays(model.modelData.objects[0], 4, 1, {Face{{0, 1, 2}}, Face{{0, 2, 3}}});
    // Corner 0 sends the only coordinate; corners 1 to 3 send none, and GL keeps the current one
    // for them. Both faces start at corner 0, so the whole square is red instead of showing four
    // colours.
    scripted::Frame frame = draw(model);
    EXPECT_TRUE(colorNear(frame.rgbAt(48, 48), 0xFF0000));
    EXPECT_TRUE(colorNear(frame.rgbAt(16, 48), 0xFF0000));
}

// ---- What a model's import met, and where it is told ----

struct LoadCase {
    const char* what;
    // False leaves the path without a file, which must give CannotOpen; a file that exists but is
    // not a 3DS gives NotA3ds.
    bool written;
    tds::Bytes bytes;
    bool messageBoxes;
    // What loadProblem must return. It is independent of the message: the newer version is told to
    // the user and still counts as None.
    ModelLoadProblem problem;
    const char* told;  // the start of the box's text, or what standard error holds
};
PRINT_CASE_AS_WHAT(LoadCase)

tds::Bytes versionFour() {
    using namespace tds;
    // The file version of 4 is what sets off the notice; the mesh version inside the editor chunk
    // stays at 3.
    Bytes editor = chunk(EDITOR_DATA, chunk(MESH_VERSION, u32(3)));
    return chunk(PRIMARY, {chunk(FILE_VERSION, u32(4)), editor});
}

// Five bytes, fewer than the six of a 3DS chunk header, and not starting with the PRIMARY id.
const tds::Bytes plainText = {'h', 'e', 'l', 'l', 'o'};

// The missing file and the plain text each appear with boxes on and off, so the same problem and
// wording are expected through either channel.
const LoadCase loadCases[] = {
    {"missing in a box", false, {}, true, ModelLoadProblem::CannotOpen, "Unable to find the file"},
    {"missing on stderr", false, {}, false, ModelLoadProblem::CannotOpen, "Unable to find the file"},
    {"text on stderr", true, plainText, false, ModelLoadProblem::NotA3ds, "Unable to load PRIMARY"},
    {"text in a box", true, plainText, true, ModelLoadProblem::NotA3ds, "Unable to load PRIMARY"},
    {"empty on stderr", true, {}, false, ModelLoadProblem::NotA3ds, "Unable to load PRIMARY"},
    {"newer version on stderr", true, versionFour(), false, ModelLoadProblem::None,
     "This 3DS file is over version 3"},
};

class ModelLoadProblems : public ModelTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ModelLoadProblems, AreNotedAndToldInABoxOrOnStandardError) {
    const LoadCase& c = GetParam();
    if (c.written) folder.write("data/model/it.3ds", c.bytes);
    ModelOptions options;
    options.messageBoxes = c.messageBoxes;
    // Capture has to start before construction, because the constructor itself writes the message.
    testing::internal::CaptureStderr();
    Model model("data/model/it.3ds", options);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.problem, model.loadProblem());
    if (c.messageBoxes) {
        ASSERT_EQ(1u, scripted::boxes().size());
        // Position 0 means the box's text begins with the expected words; on standard error they
        // may stand anywhere in the output.
        EXPECT_EQ(0u, scripted::boxes()[0].text.find(c.told)) << scripted::boxes()[0].text;
        EXPECT_EQ("", errors);
    } else {
        EXPECT_TRUE(scripted::boxes().empty());
        EXPECT_NE(std::string::npos, errors.find(c.told)) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ModelLoadProblems, ::testing::ValuesIn(loadCases), NameByWhat());

TEST_F(ModelTest, AGoodFileHasNoLoadProblem) {
    folder.write("data/model/it.3ds",
                 tds::modelFile({material("Red", {255, 0, 0})}, {square({{"Red", {0, 1}}})}));
    // Loads with the options from fileModelOptions, not the defaults, and a valid file must give
    // both no problem and its one object.
    Model model("data/model/it.3ds", fileModelOptions());
    EXPECT_EQ(ModelLoadProblem::None, model.loadProblem());
    EXPECT_EQ(1, model.modelData.objectCount);
}

}  // namespace
