// The converted texture lands where the viewer draws it: a textured square drawn by the viewer
// beside the same square drawn from its glTF file as a glTF renderer samples it (the picture's
// first row at t = 0, the coordinates through KHR_texture_transform as renderers read it:
// offset + turn(scale * uv), the turn [cos sin; -sin cos]), pixel for pixel.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/gltf_convert.h"
#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/support/picture_writer.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// The probes at 10 and 50 in the test must stay inside this size.
const int viewSize = 64;

// The values go into the .3ds file as they stand, with rotation in degrees; drawGltf takes the
// converted rotation in radians.
struct TilingCase {
    const char* what;
    float uScale, vScale, uOffset, vOffset, rotation;
    uint16_t amount;  // the map's amount in per cent
};

const TilingCase tilingCases[] = {
    {"Untiled", 1, 1, 0, 0, 0, 100},
    {"ScaledAndMoved", 2, 3, 0.25f, 0.5f, 0, 100},
    {"Turned", 1, 1, 0, 0, 30, 100},
    {"Everything", 1.5f, 0.75f, -0.3f, 0.125f, -50, 100},
    {"HalfTheAmount", 2, 1, 0.1f, 0, 15, 50},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TilingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TilingCase& c, std::ostream* os) { *os << c.what; }

// A square over the whole view at z = 0, its texture coordinates the picture's corners.
tds::Bytes squareFile(const TilingCase& c) {
    tds::Bytes tiling = tds::join({tds::chunk(tds::MAP_U_SCALE, tds::f32(c.uScale)),
                                   tds::chunk(tds::MAP_V_SCALE, tds::f32(c.vScale)),
                                   tds::chunk(tds::MAP_U_OFFSET, tds::f32(c.uOffset)),
                                   tds::chunk(tds::MAP_V_OFFSET, tds::f32(c.vOffset)),
                                   tds::chunk(tds::MAP_ROTATION, tds::f32(c.rotation))});
    tds::Bytes map = tds::chunk(tds::TEXTURE_MAP, {tds::chunk(tds::INT_PERCENTAGE, tds::u16(c.amount)),
                                                   tds::chunk(tds::MAP_FILENAME, tds::cstr("tex.tga")),
                                                   tiling});
    // The colour matters in HalfTheAmount, where the picture is mixed with it at 50 per cent.
    tds::Bytes block = tds::chunk(tds::MATERIAL_BLOCK, {tds::chunk(tds::MATERIAL_NAME, tds::cstr("m")),
                                                        tds::diffuse24(20, 200, 90), map});
    tds::Mesh square;
    square.name = "square";
    // Corners at -1 and 1 meet the edges of the projection set in beginView. Untiled, each of the
    // 8 texels in a row therefore spans 64 / 8 = 8 pixels.
    square.points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    square.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    square.faces = {{0, 1, 2}, {0, 2, 3}};
    square.groups = {{"m", {0, 1}}};
    return tds::modelFileOfBlocks({block}, {square});
}

// Eight by eight texels, no two alike.
std::vector<uint8_t> texture() {
    picturefile::Image image = picturefile::makeImage(8, 8, [](int x, int y) {
        return picturefile::Rgba{uint8_t(30 * x + 10), uint8_t(31 * y + 5), uint8_t((x * y * 17) % 256), 255};
    });
    return picturefile::tga(image, picturefile::TgaKind());
}

// Both drawings start here, so they share one projection and an empty frame. The clear also
// removes the viewer's picture before the glTF square is drawn in the same context.
void beginView() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Returns a flat list: four VEC3 positions give 12 numbers, with vertex i starting at 3 * i. The
// data must be tightly packed 32-bit floats in buffer 0, since neither stride nor component type
// is consulted.
std::vector<double> accessorFloats(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors.at(size_t(index));
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(accessor.bufferView));
    int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
    const unsigned char* at = model.buffers.at(0).data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<double> out;
    for (size_t i = 0; i < accessor.count * size_t(components); ++i) {
        float value;
        std::memcpy(&value, at + 4 * i, 4);
        out.push_back(value);
    }
    return out;
}

// The glTF's square as a glTF renderer draws it: the image uploaded first row first, so that
// t = 0 is its top, and each coordinate moved by the texture transform.
scripted::Frame drawGltf(const tinygltf::Model& model) {
    const tinygltf::Image& image = model.images.at(0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Scales such as 2 and 3 carry coordinates past 1, so the picture has to repeat as it does in
    // the viewer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Four bytes are read for each pixel, which is what tinygltf decodes images to by default,
    // whatever channels the stored picture has.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, image.width, image.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, image.image.data());
    const tinygltf::TextureInfo& info = model.materials.at(0).pbrMetallicRoughness.baseColorTexture;
    // These defaults change nothing, so a material without the extension keeps its coordinates.
    // When the extension is there, offset, rotation and scale are each read without a fallback, so
    // the converter has to write all three.
    double ox = 0, oy = 0, rotation = 0, sx = 1, sy = 1;
    auto found = info.extensions.find("KHR_texture_transform");
    if (found != info.extensions.end()) {
        const tinygltf::Value& t = found->second;
        ox = t.Get("offset").Get(0).GetNumberAsDouble();
        oy = t.Get("offset").Get(1).GetNumberAsDouble();
        rotation = t.Get("rotation").GetNumberAsDouble();
        sx = t.Get("scale").Get(0).GetNumberAsDouble();
        sy = t.Get("scale").Get(1).GetNumberAsDouble();
    }
    const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
    std::vector<double> positions = accessorFloats(model, primitive.attributes.at("POSITION"));
    std::vector<double> uvs = accessorFloats(model, primitive.attributes.at("TEXCOORD_0"));
    const tinygltf::Accessor& indices = model.accessors.at(size_t(primitive.indices));
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(indices.bufferView));
    const unsigned char* index = model.buffers[0].data.data() + view.byteOffset;
    beginView();
    glEnable(GL_TEXTURE_2D);
    // White leaves the texels as stored. The material's colour factor is not applied, so the mix
    // of HalfTheAmount must already be in the converted picture.
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < indices.count; ++i) {
        // Indices are read as unsigned 16-bit numbers, two bytes apart.
        uint16_t corner;
        std::memcpy(&corner, index + 2 * i, 2);
        // Scaling comes first, then the turn, then the offset, so the offset is neither scaled nor
        // turned. With scale 1, no offset and a quarter turn, (1, 0) goes to (0, -1).
        double u = sx * uvs[2 * corner], v = sy * uvs[2 * corner + 1];
        glTexCoord2d(std::cos(rotation) * u + std::sin(rotation) * v + ox,
                     -std::sin(rotation) * u + std::cos(rotation) * v + oy);
        glVertex3d(positions[3 * corner], positions[3 * corner + 1], positions[3 * corner + 2]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
    glDeleteTextures(1, &name);
    return scripted::readFrame();
}

// GoogleTest builds a new fixture for each case, so no files or GL state carry over. The test
// opens its files by bare name and so relies on the temporary folder being the current one.
class TexturePlacement : public ::testing::TestWithParam<TilingCase> {
protected:
    TempFolder folder;
    scripted::GlContext context{viewSize, viewSize};
};

TEST_P(TexturePlacement, MatchesTheViewersPicture) {
    const TilingCase& c = GetParam();
    // Model and picture must both be written before the viewer and the converter load the model,
    // which refers to tex.tga by name.
    folder.write("square.3ds", squareFile(c));
    folder.write("tex.tga", texture());
    ASSERT_TRUE(context.ok());

    Model viewer("square.3ds", fileModelOptions());
    beginView();
    viewer.drawSolid();
    glFinish();
    // The frame has to be read now, because drawGltf clears and redraws the same view.
    scripted::Frame drawn = scripted::readFrame();

    ConvertRequest request;
    request.model = "square.3ds";
    request.output = "square.glb";
    ASSERT_EQ(convertModelFile(request, stderr), 0);
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, "square.glb")) << error;
    scripted::Frame converted = drawGltf(model);

    // The loop below indexes both frames by the size of the first, so a mismatch has to stop the
    // test here.
    ASSERT_EQ(drawn.rgb.size(), converted.rgb.size());
    int worst = 0;
    for (size_t i = 0; i < drawn.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(drawn.rgb[i]) - int(converted.rgb[i])));
    // Two steps of 255 allow for rounding but not for a misplaced texel: at full amount,
    // neighbours in a row differ by 30 in red.
    EXPECT_LE(worst, 2) << "the largest difference of a channel";
    // Guards against two blank frames passing as equal. Untiled, pixels 10 and 50 fall in texels 1
    // and 6 along each axis.
    EXPECT_NE(drawn.rgbAt(10, 10), drawn.rgbAt(50, 50)) << "the picture shows the texture";
}

INSTANTIATE_TEST_SUITE_P(Tilings, TexturePlacement, ::testing::ValuesIn(tilingCases),
                         [](const ::testing::TestParamInfo<TilingCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.what);
                         });

}  // namespace
