// A model's drawable form fed one object at a time, as a streamed picture reads its file: the
// picture of the whole model, and the GL state every drawing starts from.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

#include "import3ds/importer.h"
#include "model/drawable_model.h"
#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/model/case_names.h"
#include "tests/model/view_from_above.h"
#include "tests/support/picture_writer.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

const int viewSize = 64;
const char* const modelPath = "models/m.3ds";

// A square of two triangles around (x, y) at height z, all in one material.
tds::Mesh quad(const std::string& name, float x, float y, float z, const std::string& material) {
    tds::Mesh mesh;
    mesh.name = name;
    const float h = 0.4f;
    mesh.points = {{x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}};
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    if (!material.empty()) mesh.groups = {{material, {0, 1}}};
    return mesh;
}

tds::Material colour(const std::string& name, unsigned rgb, const std::string& texture = "") {
    tds::Material m;
    m.name = name;
    m.r = uint8_t(rgb >> 16), m.g = uint8_t(rgb >> 8), m.b = uint8_t(rgb);
    m.textureFile = texture;
    return m;
}

// The view from above, lit by a light at the eye, cleared to black; then draw.
template <typename Draw>
scripted::Frame frameOf(Draw draw) {
    viewFromAbove(1, 2);
    glEnable(GL_LIGHTING);
    draw();
    glFinish();
    return scripted::readFrame();
}

// The centre of each quad of the fixture, in pixels.
const int centres[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

struct ArrivalCase {
    const char* what;
    ModelOptions options;
    bool textured;           // the first quad's material names a picture beside the model
    GLsizei piecesOfTriangles;  // the drawable's own pieces of so many triangles; 0: none
};
PRINT_CASE_AS_WHAT(ArrivalCase)

const ArrivalCase arrivalCases[] = {
    {"by material groups", fileModelOptions(), true, 0},
    {"by material groups in shared pieces of three triangles", fileModelOptions(), true, 3},
    {"by material groups without textures", fileModelOptions(), false, 0},
    {"object by object as the demo draws", ModelOptions(), false, 0},
    {"object by object in shared pieces of one triangle", ModelOptions(), false, 1},
};

class DrawableModelArrivals : public ::testing::TestWithParam<ArrivalCase> {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(context.ok());
        folder.makeFolder("models");
    }
    // Four quads of their own materials (the last in none), the second lying over the first's
    // corner, each object with a group in its material.
    void writeFixture(bool textured) {
        if (textured) {
            picturefile::Image stripes = picturefile::makeImage(8, 8, [](int x, int) {
                return x < 4 ? picturefile::Rgba{255, 0, 0, 255} : picturefile::Rgba{0, 0, 255, 255};
            });
            folder.write("models/stripes.png", picturefile::png(stripes, 2, 8));
        }
        std::vector<tds::Material> materials = {colour("first", 0x808080, textured ? "stripes.png" : ""),
                                                colour("second", 0x00C000), colour("third", 0xC0C000)};
        folder.write(modelPath, tds::modelFile(materials, {quad("a", -0.5f, -0.5f, 0, "first"),
                                                           quad("b", 0.5f, -0.5f, 0.2f, "second"),
                                                           quad("c", -0.5f, 0.5f, 0.1f, "third"),
                                                           quad("d", 0.5f, 0.5f, 0, "")}));
    }
    TempFolder folder;
    scripted::GlContext context{viewSize, viewSize};
};

// The file read again keeping no object, each object planned against the file's materials and
// handed over as it is read: the window's picture of the model read whole, every pixel.
TEST_P(DrawableModelArrivals, DrawTheWholeModelsPicture) {
    const ArrivalCase& c = GetParam();
    writeFixture(c.textured);
    Model whole(modelPath, c.options);
    ASSERT_EQ(whole.modelData.objectCount, 4);
    scripted::Frame wholeFrame = frameOf([&] { whole.drawSolid(); });

    CornerPieces pieces(c.piecesOfTriangles > 0 ? c.piecesOfTriangles : 1);
    DrawableModel arriving(c.options.materialGroups);
    if (c.piecesOfTriangles > 0) arriving.pieces = &pieces;
    arriving.modelData.materials = whole.modelData.materials;
    arriving.modelData.materialCount = whole.modelData.materialCount;
    arriving.materialTextures = whole.materialTextures;
    std::copy(std::begin(whole.textureIds), std::end(whole.textureIds), arriving.textureIds);
    arriving.prepare();
    int handedOver = 0;
    scripted::Frame arrivedFrame = frameOf([&] {
        ArrivalPlanner planner(whole.modelData.materials);
        ModelImporter importer;
        importer.quiet = true;
        importer.smoothsByGroups = c.options.smoothingGroups;
        importer.keepsObjects = false;
        importer.objectRead = [&](ModelData&, MeshObject& read) {
            std::vector<FaceBatch> batches = planner.plan(read);
            EXPECT_NE(read.verts, nullptr) << "planning leaves the object as it is";
            MeshObject object;
            std::swap(object, read);
            arriving.drawArrivingObject(object, batches);
            ++handedOver;
            EXPECT_EQ(object.verts, nullptr) << "the object is taken";
            EXPECT_TRUE(batches.empty()) << "its batches are taken";
            EXPECT_EQ(arriving.modelData.objects.at(0).verts, nullptr) << "its arrays are released";
        };
        ModelData read;
        importer.import(read, modelPath);
        releaseModelData(read);
    });
    EXPECT_EQ(handedOver, 4);
    ASSERT_EQ(wholeFrame.rgb.size(), arrivedFrame.rgb.size());
    EXPECT_TRUE(wholeFrame.rgb == arrivedFrame.rgb);
    for (const auto& centre : centres)
        EXPECT_NE(arrivedFrame.rgbAt(centre[0], centre[1]), 0u)
            << "the quad around " << centre[0] << ", " << centre[1] << " shows";
    if (c.textured) {
        unsigned left = arrivedFrame.rgbAt(10, 16), right = arrivedFrame.rgbAt(22, 16);
        EXPECT_NE(left, right) << "the texture's two stripes show";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawableModelArrivals, ::testing::ValuesIn(arrivalCases),
                         NameByWhat());

// Whatever the drawing's form, a prepared model has the headlight, lighting and colour
// material on, the state every drawing of it starts from.
TEST(DrawableModelState, PreparingSetsTheStateEveryDrawingStartsFrom) {
    scripted::reset();
    scripted::GlContext context{8, 8};
    ASSERT_TRUE(context.ok());
    for (bool materialGroups : {false, true}) {
        for (GLenum cap : {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL}) glDisable(cap);
        DrawableModel model(materialGroups);
        model.prepare();
        for (GLenum cap : {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL})
            EXPECT_TRUE(glIsEnabled(cap)) << "cap " << cap << ", material groups " << materialGroups;
    }
}

}  // namespace
