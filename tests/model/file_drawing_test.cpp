// Files opened by name, drawn: each face-material group in its own material, light grey for
// faces without one, textures found near the model with their alpha cutting the surface,
// transparency, lighting of both sides, tiling and the map's amount (pixels read back).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/material_drawing.h"
#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/model/case_names.h"
#include "tests/model/view_from_above.h"
#include "tests/support/picture_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tds_writer.h"
#include "tests/support/texture_flood.h"

namespace {

// Writes small 3DS files into a temporary folder, loads them through the model code and compares
// single pixels of a 64 x 64 view with the colours expected. The usual path is writeModel, then a
// Model built on the same relative path, then draw, which sets the view, draws and reads the frame
// back. Tests of the texture budget call the importer and loadNearModelTextures directly instead,
// to see the counters and messages of the loading. GL state lives in the fixture's context and
// lasts from one draw to the next within a test, so draw sets the state it depends on.
const int viewSize = 64;
const char* const modelPath = "models/m.3ds";
// Colours are 0xRRGGBB throughout. Grey is what a face without a material is expected to show;
// black is the colour the view is cleared to, so it marks places where nothing was drawn.
const unsigned grey = 0xC0C0C0, black = 0;

// A square over the whole view at height z, in two triangles: face 0 the lower right half,
// face 1 the upper left. facingAway turns both the other way round.
tds::Mesh square(const std::vector<tds::MaterialGroup>& groups, float z = 0, bool facingAway = false) {
    tds::Mesh mesh;
    mesh.name = "square";
    // Counter-clockwise from the bottom left as seen from +z, so faces built in this order look
    // towards the viewer.
    mesh.points = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
    // One pair for each point, in the same order: u grows to the right and v upwards, so a picture
    // covers the square exactly once, upright.
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Swapping the last two corners reverses the winding but keeps the three points: {0, 1, 2} and
    // {0, 2, 1} are both the lower right half. Groups therefore name the same halves whichever way
    // the square faces.
    if (facingAway)
        mesh.faces = {{0, 2, 1}, {0, 3, 2}};
    else
        mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.groups = groups;
    return mesh;
}

// The two chunk lists go to different places: properties belong to the material itself
// (transparency, shininess), mapProperties to its texture map (tiling, amount). An empty texture
// name stands for a material of plain colour.
tds::Bytes material(const std::string& name, unsigned rgb, const std::string& texture = "",
                    tds::Bytes properties = {}, tds::Bytes mapProperties = {}) {
    tds::Material m;
    m.name = name;
    // The cast keeps the low byte: for 0xFF8040, rgb >> 8 is 0xFF80 and g becomes 0x80.
    m.r = uint8_t(rgb >> 16), m.g = uint8_t(rgb >> 8), m.b = uint8_t(rgb);
    m.textureFile = texture;
    return tds::materialBlock(m, properties, mapProperties);
}

// The path is fixed, so a second call in one test replaces the first model; build the Model after
// the write it is meant to read.
void writeModel(const TempFolder& folder, const std::vector<tds::Bytes>& materials,
                const std::vector<tds::Mesh>& meshes) {
    folder.write(modelPath, tds::modelFileOfBlocks(materials, meshes));
}

// The view from above looking down, the square filling it; lit by a light at the eye when
// lighting is asked for.
scripted::Frame draw(Model& model, bool lighting = false) {
    viewFromAbove(1, 2);
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    model.drawSolid();
    glFinish();
    return scripted::readFrame();
}

::testing::AssertionResult colorNear(unsigned actual, unsigned expected, int tolerance = 6) {
    // Channels are compared one by one, so a small step in one cannot hide behind or carry into
    // another: 0x7F0081 is near 0x800080, although the plain numbers lie far apart.
    for (int shift : {16, 8, 0}) {
        // Converted to int before subtracting; unsigned operands would wrap round for a channel
        // darker than expected and give a huge difference.
        int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "expected %06x, got %06x", expected, actual);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Points inside face 0 (lower right) and face 1 (upper left).
const int face0X = 48, face0Y = 16, face1X = 16, face1Y = 48;

// GoogleTest builds a new fixture for each test, so no file, texture or GL state passes from one
// test to another. The context is a member and exists before SetUp runs, which lets a test make GL
// calls from its first line.
class FileDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without a
        // context.
        ASSERT_TRUE(context.ok());
        folder.makeFolder("models");
    }
    TempFolder folder;
    scripted::GlContext context{viewSize, viewSize};
};

// One file is loaded in two ways. With fileModelOptions each face follows its own group; with the
// default options the whole object takes one material, so red on face 0 and blue on face 1 come
// out as blue everywhere.
TEST_F(FileDrawing, EachGroupDrawsInItsOwnMaterialWhereTheDemoDrawsOne) {
    writeModel(folder, {material("red", 0xFF0000), material("blue", 0x0000FF)},
               {square({{"red", {0}}, {"blue", {1}}})});
    Model byName(modelPath, fileModelOptions());
    scripted::Frame frame = draw(byName);
    EXPECT_EQ(frame.rgbAt(face0X, face0Y), 0xFF0000u);
    EXPECT_EQ(frame.rgbAt(face1X, face1Y), 0x0000FFu);
    Model demo(modelPath);
    frame = draw(demo);
    EXPECT_EQ(frame.rgbAt(face0X, face0Y), 0x0000FFu) << "the last group decides the whole object";
    EXPECT_EQ(frame.rgbAt(face1X, face1Y), 0x0000FFu);
}

// A material list and the groups of one square, with the colours expected at the sample point of
// each face.
struct GroupCase {
    const char* what;
    std::vector<tds::Bytes> materials;
    std::vector<tds::MaterialGroup> groups;
    unsigned face0, face1;
};
PRINT_CASE_AS_WHAT(GroupCase)

const GroupCase groupCases[] = {
    {"face in no group is grey", {material("red", 0xFF0000)}, {{"red", {1}}}, grey, 0xFF0000},
    {"no materials at all is grey", {}, {{"red", {0, 1}}}, grey, grey},
    {"unknown material is grey", {material("red", 0xFF0000)}, {{"red", {0}}, {"other", {1}}}, 0xFF0000, grey},
    {"the later group wins", {material("red", 0xFF0000), material("green", 0x00FF00)},
     {{"red", {0, 1}}, {"green", {1}}}, 0xFF0000, 0x00FF00},
    {"face numbers past the list are ignored", {material("red", 0xFF0000)}, {{"red", {1, 2, 65535}}}, grey, 0xFF0000},
};

class FileDrawingGroups : public FileDrawing, public ::testing::WithParamInterface<GroupCase> {};

// Groups are applied in file order. For "the later group wins", red takes faces 0 and 1, then
// green takes face 1 again, leaving red and green. For {1, 2, 65535} on a square of two faces,
// only 1 names a face; the other two numbers must be passed over without touching memory past the
// list, and face 0 stays grey.
TEST_P(FileDrawingGroups, FacesTakeTheirGroupsMaterial) {
    const GroupCase& c = GetParam();
    writeModel(folder, c.materials, {square(c.groups)});
    Model model(modelPath, fileModelOptions());
    scripted::Frame frame = draw(model);
    EXPECT_EQ(frame.rgbAt(face0X, face0Y), c.face0);
    EXPECT_EQ(frame.rgbAt(face1X, face1Y), c.face1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileDrawingGroups, ::testing::ValuesIn(groupCases), NameByWhat());

// 8 x 8 in quarters: bottom left red, bottom right clear, top left green, top right blue.
picturefile::Image cutOutImage() {
    // The clear quarter is white underneath: if alpha were ignored it would show as white, not as
    // the black background.
    const picturefile::Rgba quarters[4] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 255, 255, 0}};
    // Row 0 is the top of the picture. For x = 5, y = 2 the index is 0 * 2 + 1 = 1, blue at the
    // top right; for x = 5, y = 6 it is 1 * 2 + 1 = 3, the clear one.
    return picturefile::makeImage(8, 8, [&](int x, int y) { return quarters[(y / 4) * 2 + x / 4]; });
}

// The model names a folder of another machine, in capitals and with backslashes. Just the file
// name can help here, matched without regard to case, in a folder next to the one holding the
// model.
TEST_F(FileDrawing, TextureBesideTheModelsFolderWithAlphaCutsTheSurface) {
    // 6 is PNG's colour type for RGB with alpha and 8 the bits per channel.
    folder.write("textures/leaf.png", picturefile::png(cutOutImage(), 6, 8));
    writeModel(folder, {material("leaf", 0x808080, "C:\\MAPS\\LEAF.PNG")}, {square({{"leaf", {0, 1}}})});
    Model model(modelPath, fileModelOptions());
    ASSERT_EQ(model.materialTextures.size(), 1u);
    EXPECT_TRUE(model.materialTextures[0].alpha);
    scripted::Frame frame = draw(model);
    // A texel covers 8 pixels and a quarter 32, so the sample points at 8 and 56 stay clear of the
    // borders between quarters, where filtering mixes colours.
    EXPECT_TRUE(colorNear(frame.rgbAt(8, 8), 0xFF0000)) << "bottom left";
    EXPECT_EQ(frame.rgbAt(56, 8), black) << "bottom right is cut out";
    EXPECT_TRUE(colorNear(frame.rgbAt(8, 56), 0x00FF00)) << "top left";
    EXPECT_TRUE(colorNear(frame.rgbAt(56, 56), 0x0000FF)) << "top right";
}

TEST_F(FileDrawing, MissingOrBrokenTextureLeavesTheColourAndOneLinePerName) {
    // Thirteen bytes, fewer than the 18 of a TGA header, hence the "cut short" message expected
    // below.
    folder.write("models/broken.tga", std::string("not a picture"));
    // Materials a and b name the same missing file, so three materials have to give two lines: one
    // for each name, not one for each material. No face uses b, yet it is loaded like the others.
    writeModel(folder,
               {material("a", 0xFF0000, "missing.tga"), material("b", 0x00FF00, "missing.tga"),
                material("c", 0x0000FF, "broken.tga")},
               {square({{"a", {0}}, {"c", {1}}})});
    ::testing::internal::CaptureStderr();
    // Textures are loaded while the Model is constructed, so the capture of stderr has to enclose
    // this line.
    Model model(modelPath, fileModelOptions());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("\"missing.tga\" is not found"), std::string::npos) << err;
    EXPECT_NE(err.find("\"broken.tga\" (broken.tga) is cut short"), std::string::npos) << err;
    // A texture that fails is reported on stderr alone; a message box would hold up the user for
    // something the model can be drawn without.
    EXPECT_TRUE(scripted::boxes().empty());
    scripted::Frame frame = draw(model);
    EXPECT_EQ(frame.rgbAt(face0X, face0Y), 0xFF0000u);
    EXPECT_EQ(frame.rgbAt(face1X, face1Y), 0x0000FFu);
}

TEST_F(FileDrawing, PicturesPastTheModelsBudgetAreLeftOutWithTheirLine) {
    auto white = picturefile::makeImage(2, 2, [](int, int) { return picturefile::Rgba{255, 255, 255, 255}; });
    for (const char* name : {"models/a.png", "models/b.png", "models/c.png"})
        // 2 x 2 RGB: making a texture holds 45 bytes (the picture's 12, the mipmap builder's
        // 12 and the GL's copy, 21), and the GL keeps 21 of them.
        folder.write(name, picturefile::png(white, 2, 8));
    // In material order: a is made within 45 bytes and keeps 21; b needs 21 + 45 = 66, under 70,
    // and raises the kept sum to 42; "again" reuses a's texture at no cost; c would need 42 + 45 =
    // 87 and is left out.
    writeModel(folder,
               {material("a", 0xFF0000, "a.png"), material("b", 0x00FF00, "b.png"),
                material("again", 0x00FF00, "a.png"), material("c", 0x0000FF, "c.png")},
               {square({{"a", {0}}, {"c", {1}}})});
    ModelImporter importer;
    ModelData data;
    importer.import(data, modelPath);
    ::testing::internal::CaptureStderr();
    std::vector<MaterialTexture> textures = loadNearModelTextures(modelPath, data, 70);
    std::string err = ::testing::internal::GetCapturedStderr();
    // There is one entry for each material, in the same order, including those that share a
    // texture and those that have none (name 0).
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_NE(textures[0].name, 0u);
    EXPECT_NE(textures[1].name, 0u);
    EXPECT_EQ(textures[2].name, textures[0].name) << "the same picture is shared, not counted again";
    EXPECT_EQ(textures[3].name, 0u) << "the third picture passes the 70 bytes";
    EXPECT_NE(err.find("\"c.png\" (c.png) is left out"), std::string::npos) << err;
    // No Model owns this data, so the test releases it.
    releaseModelData(data);
}

// 800 materials naming one picture at 50 %: the file is decoded once; those of one colour share
// one mixed texture, those of colours of their own get textures until the budget is spent, and
// the work never holds more than the budget.
TEST_F(FileDrawing, ManyMaterialsNamingOnePictureDecodeItOnceWithinTheBudget) {
    folder.write("models/flat.png", textureflood::flatPng(16));
    const uint64_t budget = 20000;  // a 16 x 16 texture holds about 3,700 bytes while made
    // The first pass gives the materials one colour, the second a colour each. Both use the same
    // picture and budget, so the difference in texture count comes from the colours alone.
    for (bool sameColour : {true, false}) {
        folder.write(modelPath, textureflood::manyMaterialsNaming("flat.png", 800, 50, sameColour));
        ModelImporter importer;
        ModelData data;
        importer.import(data, modelPath);
        ASSERT_EQ(data.materials.size(), 800u);
        // A fresh set of counters for each pass, which the loader fills in.
        TextureWork work;
        ::testing::internal::CaptureStderr();
        std::vector<MaterialTexture> textures = loadNearModelTextures(modelPath, data, budget, &work);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(work.picturesDecoded, 1u) << sameColour;
        // The peak counts the memory needed while a texture is being made, not just what remains
        // afterwards, so the loader has to check before it starts on the next texture.
        EXPECT_LE(work.mostBytesHeld, budget) << sameColour;
        size_t textured = size_t(std::count_if(textures.begin(), textures.end(),
                                               [](const MaterialTexture& t) { return t.name != 0; }));
        if (sameColour) {
            EXPECT_EQ(work.texturesMade, 1u);
            EXPECT_EQ(textured, 800u);
            EXPECT_TRUE(std::all_of(textures.begin(), textures.end(),
                                    [&](const MaterialTexture& t) { return t.name == textures[0].name; }));
            EXPECT_EQ(err, "");
        } else {
            EXPECT_GT(work.texturesMade, 1u);
            // By the measure that gives 21 bytes for 2 x 2 pixels, a 16 x 16 texture keeps about
            // 1,365. Twenty would need some 27,000, well over the budget.
            EXPECT_LT(work.texturesMade, 20u);
            // With distinct colours nothing is shared, so textured materials and textures made
            // have to agree in number.
            EXPECT_EQ(textured, work.texturesMade);
            EXPECT_NE(textures[0].name, textures[1].name);
            // Textures are handed out in material order: if 12 were made, entries 0 to 11 have one
            // and entry 12 is the first without.
            EXPECT_EQ(textures[work.texturesMade].name, 0u) << "the first materials get the budget";
            // Hundreds of materials go without, but they name one picture, so there is one line.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("\"flat.png\" (flat.png) is left out"), std::string::npos) << err;
        }
        // In the first pass the 800 entries hold the same name. The GL silently ignores 0 and
        // names already deleted, so repeating the call does no harm. Without it the first pass's
        // textures would still exist during the second.
        for (const MaterialTexture& texture : textures) glDeleteTextures(1, &texture.name);
        releaseModelData(data);
    }
}

// A picture whose header claims more than the budget is refused before it is decoded.
TEST_F(FileDrawing, APicturePastTheBudgetIsRefusedFromItsHeader) {
    // 1024 x 1024 is 1,048,576 pixels, as many as the budget of 1 << 20 has bytes, so at more than
    // one byte a pixel the picture cannot fit.
    folder.write("models/big.png", textureflood::flatPng(1024));
    folder.write("models/small.png", textureflood::flatPng(4));
    writeModel(folder, {material("big", 0xFF0000, "big.png"), material("small", 0x00FF00, "small.png")},
               {square({{"big", {0}}, {"small", {1}}})});
    ModelImporter importer;
    ModelData data;
    importer.import(data, modelPath);
    TextureWork work;
    ::testing::internal::CaptureStderr();
    std::vector<MaterialTexture> textures = loadNearModelTextures(modelPath, data, 1 << 20, &work);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The count shows that the refusal came before decoding: a picture decoded and then dropped
    // would make it 2.
    EXPECT_EQ(work.picturesDecoded, 1u) << "only the small picture is decoded";
    EXPECT_EQ(textures[0].name, 0u);
    EXPECT_NE(textures[1].name, 0u) << "a later picture that fits still loads";
    EXPECT_NE(err.find("\"big.png\" (big.png) is left out"), std::string::npos) << err;
    releaseModelData(data);
}

TEST_F(FileDrawing, TransparentMaterialBlendsOverWhatIsBehindWhateverTheFileOrder) {
    // The glass object comes first in the file and lies in front of the wall.
    writeModel(folder,
               {material("glass", 0x0000FF, "", tds::intPercentChunk(tds::TRANSPARENCY, 50)),
                material("wall", 0xFF0000)},
               {square({{"glass", {0, 1}}}, 0.5f), square({{"wall", {0, 1}}}, 0)});
    // Drawn in file order, the glass would blend with the empty background and its depth could
    // then hide the wall. Transparent faces therefore have to wait until the opaque ones are in
    // place.
    Model model(modelPath, fileModelOptions());
    scripted::Frame frame = draw(model);
    // Half of blue over red: each channel is 255 / 2, about 0x80; the tolerance of 2 allows for
    // rounding.
    EXPECT_TRUE(colorNear(frame.rgbAt(32, 32), 0x800080, 2));
    // Starts as GL_FALSE so that a query without an answer cannot pass. The mask matters beyond
    // this frame: glClear does not touch the depth buffer while depth writes are off, so the next
    // frame would be tested against old depths.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites) << "depth writes are back on after the transparent faces";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

// Every kind of batch drawn from the arrays, the see-through one too, gives the picture of the
// faces sent call by call: the glass, after the wall in the file, blends over it.
TEST_F(FileDrawing, BatchesOfEveryKindFromTheArraysAreTheCallByCallPicture) {
    writeModel(folder,
               {material("glass", 0x0000FF, "", tds::intPercentChunk(tds::TRANSPARENCY, 50)),
                material("wall", 0xFF0000)},
               {square({{"wall", {0, 1}}}, 0), square({{"glass", {0, 1}}}, 0.5f)});
    Model model(modelPath, fileModelOptions());
    scripted::Frame frames[2];
    for (bool fromArrays : {false, true}) {
        draw(model);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFaceBatches(model.modelData, model.faceBatches, model.materialTextures,
                        FaceShape::Filled, fromArrays ? CornerSource::Arrays : CornerSource::Calls);
        glFinish();
        frames[fromArrays] = scripted::readFrame();
    }
    EXPECT_TRUE(colorNear(frames[1].rgbAt(32, 32), 0x800080, 2));
    EXPECT_EQ(frames[0].rgb, frames[1].rgb);
}

// Two see-through squares, red in front of blue: the far one is blended first, seen from the
// front and from behind, and only a change of view sorts them again.
TEST_F(FileDrawing, TransparentFacesBlendFarToNearFromEitherSide) {
    writeModel(folder,
               {material("red", 0xFF0000, "", tds::intPercentChunk(tds::TRANSPARENCY, 50)),
                material("blue", 0x0000FF, "", tds::intPercentChunk(tds::TRANSPARENCY, 50))},
               {square({{"red", {0, 1}}}, 0.5f), square({{"blue", {0, 1}}}, 0)});
    Model model(modelPath, fileModelOptions());
    // Far colour under half the near one: the near colour at 0x80, the far one at 0x40.
    const struct {
        // Degrees about the y axis. At 180 the red square moves from z = 0.5 to -0.5 and the blue
        // one at 0 becomes the nearer. From the front, blue over black gives 0x000080, then red
        // over that halves it: 0x800040.
        float turn;
        unsigned expected;
    } sides[] = {{0, 0x800040}, {180, 0x400080}, {0, 0x800040}};
    int sorts = 0;
    GLuint list = 0;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.turn);
        // The second frame repeats the view, so it has to show the same colours without sorting
        // again.
        for (int frame = 0; frame < 2; ++frame) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-1, 1, -1, 1, -2, 2);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // The view is set up here rather than by draw, which would load an identity modelview
            // and lose this turn.
            glRotatef(side.turn, 0, 1, 0);
            glDisable(GL_LIGHTING);
            model.drawSolid();
            glFinish();
            EXPECT_TRUE(colorNear(scripted::readFrame().rgbAt(32, 32), side.expected, 2)) << "frame " << frame;
        }
        // Counts 1, 2 and 3 over the sides: coming back to the first view sorts again, since it
        // differs from the view just before it.
        EXPECT_EQ(model.depthOrder.sorts, ++sorts) << "sorted once for the view";
        // The list name from the first side is the reference; a list compiled anew under another
        // name for a later view would be noticed.
        if (!list) list = model.solidList;
        EXPECT_EQ(model.solidList, list) << "the opaque list stays compiled";
    }
}

TEST_F(FileDrawing, EveryMaterialIsLitFromBehind) {
    writeModel(folder,
               {material("one", 0xFFFFFF), material("two", 0xFFFFFF, "", tds::chunk(tds::TWO_SIDED, tds::Bytes{}))},
               {square({{"one", {0}}, {"two", {1}}}, 0, true)});
    Model model(modelPath, fileModelOptions());
    scripted::Frame frame = draw(model, true);
    unsigned oneSided = frame.rgbAt(face0X, face0Y), twoSided = frame.rgbAt(face1X, face1Y);
    EXPECT_GT(oneSided & 0xFF, 0xF0u) << "a one-sided face turned away is lit on its back";
    EXPECT_GT(twoSided & 0xFF, 0xF0u) << "a two-sided face turned away is lit on its back";
    GLint twoSide = 1;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    EXPECT_EQ(twoSide, GL_FALSE);
}

// 2 x 1: left red, right green.
picturefile::Image twoStripes() {
    return picturefile::makeImage(2, 1, [](int x, int) {
        return x == 0 ? picturefile::Rgba{255, 0, 0, 255} : picturefile::Rgba{0, 255, 0, 255};
    });
}

struct TilingCase {
    const char* what;
    tds::Bytes mapProperties;
    unsigned at[4];  // colours at x = 4, 20, 36, 52 (quarters of the view)
};
PRINT_CASE_AS_WHAT(TilingCase)

const unsigned red = 0xFF0000, green = 0x00FF00;
// The sample columns have u of about 0.07, 0.32, 0.57 and 0.82; red lies below 0.5. Scaled by 2
// they become 0.14, 0.64, 1.14 and 1.64, and the whole part drops out by repetition: red, green,
// red, green. Moved by 0.5 they are 0.57, 0.82, 1.07 and 1.32: green, green, red, red. A half turn
// runs u backwards, with the same result.
const TilingCase tilingCases[] = {
    {"untiled", {}, {red, red, green, green}},
    {"u scaled twice", tds::chunk(tds::MAP_U_SCALE, tds::f32(2)), {red, green, red, green}},
    {"u moved by half", tds::chunk(tds::MAP_U_OFFSET, tds::f32(0.5f)), {green, green, red, red}},
    {"turned half round", tds::chunk(tds::MAP_ROTATION, tds::f32(180)), {green, green, red, red}},
};

class FileDrawingTiling : public FileDrawing, public ::testing::WithParamInterface<TilingCase> {};

TEST_P(FileDrawingTiling, TextureMatrixTilesTheMap) {
    const TilingCase& c = GetParam();
    picturefile::TgaKind kind;
    // This time the picture lies in a maps folder below the model's own, and its name differs in
    // case from the one in the file.
    folder.write("models/maps/stripes.tga", picturefile::tga(twoStripes(), kind));
    writeModel(folder, {material("m", 0x808080, "STRIPES.TGA", {}, c.mapProperties)}, {square({{"m", {0, 1}}})});
    Model model(modelPath, fileModelOptions());
    // Filters belong to the texture object, so they can be changed after loading and still hold
    // when the model binds the texture in draw.
    glBindTexture(GL_TEXTURE_2D, model.materialTextures[0].name);
    // Sharp texels, so that each quarter shows one of them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    scripted::Frame frame = draw(model);
    const int xs[4] = {4, 20, 36, 52};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.rgbAt(xs[i], 30), c.at[i]) << "at x " << xs[i];
    // Elements 0 and 12 are the scale and shift of u in the GL's column order. A matrix left
    // behind would show as 2 after the scaling case or as a shift after the offset case, and would
    // tile whatever is drawn next.
    GLfloat matrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    EXPECT_EQ(matrix[0], 1.0f);
    EXPECT_EQ(matrix[12], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileDrawingTiling, ::testing::ValuesIn(tilingCases), NameByWhat());

TEST_F(FileDrawing, MapAmountMixesThePictureWithTheDiffuseColour) {
    auto white = picturefile::makeImage(2, 2, [](int, int) { return picturefile::Rgba{255, 255, 255, 255}; });
    folder.write("models/white.png", picturefile::png(white, 2, 8));
    // "full" has no amount chunk and its red must vanish completely. "half" mixes 50 % white with
    // black: 255 * 0.5 + 0 is about 0x80 in each channel.
    writeModel(folder,
               {material("full", 0xFF0000, "white.png"),
                material("half", 0x000000, "white.png", {}, tds::chunk(tds::INT_PERCENTAGE, tds::u16(50)))},
               {square({{"full", {0}}, {"half", {1}}})});
    Model model(modelPath, fileModelOptions());
    scripted::Frame frame = draw(model);
    EXPECT_EQ(frame.rgbAt(face0X, face0Y), 0xFFFFFFu) << "the picture alone, whatever the diffuse colour";
    EXPECT_TRUE(colorNear(frame.rgbAt(face1X, face1Y), 0x808080, 2));
}

TEST_F(FileDrawing, SpecularHighlightBrightensALitFace) {
    // The surface is red without any green, so green in the lit picture can come just from the
    // white highlight. Light, viewer and face normal lie along one axis, which puts the highlight
    // at its strongest over the whole face.
    tds::Bytes shiny = tds::join({tds::color24Chunk(tds::SPECULAR_COLOR, 255, 255, 255),
                                  tds::intPercentChunk(tds::SHININESS, 10),
                                  tds::intPercentChunk(tds::SHININESS_STRENGTH, 100)});
    writeModel(folder, {material("matt", 0x800000), material("shiny", 0x800000, "", shiny)},
               {square({{"matt", {0}}, {"shiny", {1}}})});
    Model model(modelPath, fileModelOptions());
    scripted::Frame frame = draw(model, true);
    unsigned matt = frame.rgbAt(face0X, face0Y), shinyPixel = frame.rgbAt(face1X, face1Y);
    EXPECT_LT((matt >> 8) & 0xFF, 0x10u);
    EXPECT_GT((shinyPixel >> 8) & 0xFF, 0x80u) << std::hex << shinyPixel;
}

// The material is transparent, so a drawing that prepared its state before looking for faces would
// change blending and colour here.
TEST_F(FileDrawing, ModelWithoutFacesLeavesTheGlStateAlone) {
    tds::Mesh faceless = square({});
    faceless.faces.clear();
    writeModel(folder, {material("red", 0xFF0000, "", tds::intPercentChunk(tds::TRANSPARENCY, 50))}, {faceless});
    Model model(modelPath, fileModelOptions());
    // The opposite of what drawing a model with faces leaves behind, so a change would be seen.
    glDisable(GL_COLOR_MATERIAL);
    glColor3ub(10, 20, 30);
    model.drawSolid();
    model.drawWireframe();
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    // The GL keeps colours as fractions, 10 / 255 being about 0.039, so the comparison allows for
    // conversion.
    EXPECT_NEAR(color[0], 10 / 255.0, 1e-3);
}

// A face list that claims far more faces than the file holds gives faces of vertex 0 at every
// corner: they draw nothing, so they are not drawn (nor compiled); a face naming a vertex twice
// still outlines its edge.
TEST_F(FileDrawing, FacesOfOneVertexAreLeftOutWithTheSamePictures) {
    tds::Mesh plain = square({}), padded = plain;
    // Two corners coincide, so the face has no area, but its outline is the line from point 1 to
    // point 3: the diagonal that the square's own two triangles do not have.
    padded.faces.push_back({1, 1, 3});
    padded.faces.insert(padded.faces.end(), 5000, {0, 0, 0});
    // First index: plain or padded mesh; second: filled or outlined.
    scripted::Frame pictures[2][2];
    for (int i = 0; i < 2; ++i) {
        writeModel(folder, {}, {i ? padded : plain});
        Model model(modelPath, fileModelOptions());
        // Without materials or groups the faces gather in a single batch, so its size is the
        // number of faces kept: the square's 2 plus {1, 1, 3}, with the 5000 others dropped.
        ASSERT_EQ(model.faceBatches.size(), 1u);
        EXPECT_EQ(model.faceBatches[0].faces.size(), i ? 3u : 2u) << "only the faces of two vertices or more";
        pictures[i][0] = draw(model);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model.drawWireframe();
        glFinish();
        pictures[i][1] = scripted::readFrame();
    }
    EXPECT_EQ(pictures[0][0].rgb, pictures[1][0].rgb) << "filled";
    EXPECT_NE(pictures[0][1].rgb, pictures[1][1].rgb) << "the outline of face 2 shows its edge";
    int differing = 0;
    // A pixel has three bytes, so steps of 3 compare the red channel and count each pixel once.
    // The added diagonal crosses 64 columns, roughly one pixel in each, which stays under the
    // limit of 128.
    for (size_t p = 0; p < pictures[0][1].rgb.size(); p += 3)
        differing += pictures[0][1].rgb[p] != pictures[1][1].rgb[p];
    EXPECT_LT(differing, viewSize * 2) << "and nothing more than that edge";
}

}  // namespace

namespace {

// 256 x 256 white texels, clear but for small strewn particles, each an opaque disc of a
// texel and a half's radius; without alpha, grey with the same discs in white.
picturefile::Image particles(bool withAlpha) {
    return picturefile::makeImage(256, 256, [withAlpha](int x, int y) {
        bool inside = false;
        for (uint32_t i = 0; i < 300 && !inside; ++i) {
            uint32_t h = (i + 1) * 2654435761u;
            int cx = int(h % 256), cy = int((h / 256) % 256);
            inside = std::hypot(x - cx, y - cy) <= 1.5;
        }
        uint8_t shade = withAlpha || inside ? 255 : 40;
        return picturefile::Rgba{shade, shade, shade, uint8_t(inside ? 255 : 0)};
    });
}

// The square's share of a size x size view that is drawn, the square filling the view, unlit.
double drawnShare(Model& model, int size) {
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    model.drawSolidImmediate();
    glFinish();
    scripted::Frame frame = scripted::readFrame();
    int drawn = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) drawn += frame.rgbAt(x, y) != 0;
    return double(drawn) / (size * size);
}

}  // namespace

// Drawn at a tenth of its full size (where the mipmaps average each particle with its clear
// neighbours) an alpha-cut texture still covers the share of the face it covers at full size.
TEST(AlphaCutTexture, KeepsItsShareOfTheFaceAtEverySize) {
    scripted::reset();
    scripted::GlContext context{640, 640};
    ASSERT_TRUE(context.ok());
    TempFolder folder;
    folder.write("models/dots.png", picturefile::png(particles(true), 6, 8));
    writeModel(folder, {material("dots", 0xFFFFFF, "dots.png")}, {square({{"dots", {0, 1}}})});
    Model model(modelPath, fileModelOptions());
    ASSERT_TRUE(model.materialTextures.at(0).alpha);
    double full = drawnShare(model, 640), tenth = drawnShare(model, 64);
    EXPECT_GT(full, 0.01);
    EXPECT_NEAR(full, tenth, 0.2 * full);
}

// A texture without alpha gets the mipmaps the GL's builder makes, level by level.
TEST(AlphaCutTexture, TexturesWithoutAlphaKeepTheirMipmaps) {
    scripted::reset();
    scripted::GlContext context{64, 64};
    ASSERT_TRUE(context.ok());
    TempFolder folder;
    picturefile::Image picture = particles(false);
    folder.write("models/grey.png", picturefile::png(picture, 2, 8));
    writeModel(folder, {material("grey", 0xFFFFFF, "grey.png")}, {square({{"grey", {0, 1}}})});
    Model model(modelPath, fileModelOptions());
    ASSERT_FALSE(model.materialTextures.at(0).alpha);
    // The picture's rows go to the GL bottom row first.
    std::vector<uint8_t> rgb;
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) rgb.insert(rgb.end(), {picture.at(x, y).r, picture.at(x, y).g, picture.at(x, y).b});
    GLuint reference = 0;
    glGenTextures(1, &reference);
    glBindTexture(GL_TEXTURE_2D, reference);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    for (int level = 0, side = 256; side >= 1; ++level, side /= 2) {
        std::vector<uint8_t> made(size_t(side) * side * 3), expected(made.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, model.materialTextures[0].name);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, made.data());
        glBindTexture(GL_TEXTURE_2D, reference);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, expected.data());
        EXPECT_EQ(expected, made) << "level " << level;
    }
    glDeleteTextures(1, &reference);
}
