// The glTF files of the fixtures, read back with the glTF library: geometry, normals by
// smoothing groups, materials, embedded pictures and the tiling, as the viewer shows them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "export/gltf_convert.h"
#include "tests/export/gltf_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

struct V3 {
    double x, y, z;
};

V3 minus(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}
void expectNear(V3 a, V3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// The bytes of the regular file at path; none for anything else.
std::vector<uint8_t> fileBytes(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The accessor's elements as doubles, `components` to an element.
std::vector<double> values(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors.at(size_t(index));
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(accessor.bufferView));
    const std::vector<unsigned char>& data = model.buffers.at(size_t(view.buffer)).data;
    int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
    size_t start = view.byteOffset + accessor.byteOffset;
    EXPECT_LE(start + accessor.count * size_t(components * size), view.byteOffset + view.byteLength);
    EXPECT_LE(view.byteOffset + view.byteLength, data.size());
    std::vector<double> out;
    for (size_t i = 0; i < accessor.count * size_t(components); ++i) {
        const unsigned char* at = data.data() + start + i * size_t(size);
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            float f;
            std::memcpy(&f, at, 4);
            out.push_back(f);
        } else if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t u;
            std::memcpy(&u, at, 2);
            out.push_back(u);
        } else {
            uint32_t u;
            std::memcpy(&u, at, 4);
            out.push_back(u);
        }
    }
    return out;
}

V3 element(const std::vector<double>& v, size_t i) { return {v[3 * i], v[3 * i + 1], v[3 * i + 2]}; }

class GltfConversion : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<gltffixture::Fixture> fixtures = gltffixture::writeFixtures(".");
    std::string lines;

    int convert(const std::string& model, const std::string& output, bool yUp = false) {
        ConvertRequest request;
        request.model = model;
        request.output = output;
        request.yUp = yUp;
        FILE* err = tmpfile();
        int status = convertModelFile(request, err);
        std::rewind(err);
        lines = readAll(err);
        std::fclose(err);
        return status;
    }

    tinygltf::Model converted(const std::string& name, const std::string& extension = ".glb",
                              bool yUp = false) {
        std::string output = name + extension;
        EXPECT_EQ(convert(name + ".3ds", output, yUp), 0) << lines;
        tinygltf::Model model;
        tinygltf::TinyGLTF loader;
        std::string error, warning;
        bool loaded = extension == ".glb"
                          ? loader.LoadBinaryFromFile(&model, &error, &warning, output)
                          : loader.LoadASCIIFromFile(&model, &error, &warning, output);
        EXPECT_TRUE(loaded) << error;
        EXPECT_EQ(warning, "");
        return model;
    }
};

// Normals by smoothing groups: a cube of six masks and one of mask 0 have flat sides; in a cube
// of one mask each corner has the sum of the normals of the faces around it (all of one area).
TEST_F(GltfConversion, NormalsFollowTheSmoothingGroups) {
    struct Case {
        const char* fixture;
        bool flat;
        size_t vertices;
    } cases[] = {{"six_masks", true, 24}, {"mask_zero", true, 36}, {"one_mask", false, 8}};
    for (const Case& c : cases) {
        tinygltf::Model model = converted(c.fixture);
        ASSERT_EQ(model.meshes.size(), 1u) << c.fixture;
        const tinygltf::Primitive& primitive = model.meshes[0].primitives.at(0);
        std::vector<double> positions = values(model, primitive.attributes.at("POSITION"));
        std::vector<double> normals = values(model, primitive.attributes.at("NORMAL"));
        std::vector<double> indices = values(model, primitive.indices);
        EXPECT_EQ(positions.size(), c.vertices * 3) << c.fixture;
        ASSERT_EQ(indices.size(), 36u) << c.fixture;
        auto faceNormalAt = [&](size_t i) {
            V3 a = element(positions, size_t(indices[i])), b = element(positions, size_t(indices[i + 1])),
               p = element(positions, size_t(indices[i + 2]));
            return unit(cross(minus(b, a), minus(p, a)));
        };
        auto smoothNormalAt = [&](V3 point) {
            V3 sum{0, 0, 0};
            for (size_t i = 0; i < indices.size(); i += 3)
                for (size_t k = 0; k < 3; ++k) {
                    V3 d = minus(element(positions, size_t(indices[i + k])), point);
                    if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-12) continue;
                    V3 n = faceNormalAt(i);
                    sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
                }
            return unit(sum);
        };
        for (size_t i = 0; i < indices.size(); i += 3) {
            V3 face = faceNormalAt(i);
            for (size_t k = 0; k < 3; ++k) {
                size_t corner = size_t(indices[i + k]);
                V3 expected = c.flat ? face : smoothNormalAt(element(positions, corner));
                expectNear(element(normals, corner), expected, c.fixture);
            }
        }
    }
}

// The normals do not depend on the model's scale: the round cube far larger or smaller than
// ordinary ones, where its faces' products overflow or vanish in single precision, has the
// normals of the cube of side 1.
TEST_F(GltfConversion, NormalsDoNotDependOnTheModelsScale) {
    auto normalsOf = [&](const std::string& name) {
        tinygltf::Model model = converted(name);
        EXPECT_EQ(model.meshes.size(), 1u) << name;
        if (model.meshes.empty()) return std::vector<double>();
        return values(model, model.meshes[0].primitives.at(0).attributes.at("NORMAL"));
    };
    const std::vector<double> unit = normalsOf("one_mask");
    ASSERT_EQ(unit.size(), 8u * 3);
    for (float scale : {1e-44f, 1e-30f, 1e-20f, 1e20f, 1e30f, 3.4e38f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        tds::writeFile("scaled.3ds", gltffixture::roundCubeFile(scale));
        const std::vector<double> scaled = normalsOf("scaled");
        ASSERT_EQ(scaled.size(), unit.size());
        for (size_t i = 0; i < unit.size() / 3; ++i)
            expectNear(element(scaled, i), element(unit, i), "corner " + std::to_string(i));
    }
}

// Materials as the viewer shows them: sRGB bytes as linear factors, transparency as alpha with
// blending, two-sided; faces in no material light grey.
TEST_F(GltfConversion, MaterialsAsTheViewerShowsThem) {
    auto linear = [](double byte) {
        double c = byte / 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    struct Case {
        const char* fixture;
        const char* material;
        double rgba[4];
        const char* alphaMode;
        bool doubleSided;
    } cases[] = {
        {"six_masks", "red", {linear(200), linear(30), linear(20), 1}, "OPAQUE", false},
        {"glass", "glass", {linear(100), linear(150), linear(200), 0.5}, "BLEND", true},
        {"glass", "no material", {linear(192), linear(192), linear(192), 1}, "OPAQUE", false},
        {"tiled", "decal", {1, 1, 1, 1}, "MASK", false},
    };
    for (const Case& c : cases) {
        tinygltf::Model model = converted(c.fixture);
        const tinygltf::Material* found = nullptr;
        for (const tinygltf::Material& material : model.materials)
            if (material.name == c.material) found = &material;
        ASSERT_TRUE(found) << c.fixture << " " << c.material;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(found->pbrMetallicRoughness.baseColorFactor.at(i), c.rgba[i], 1e-6)
                << c.material << " " << i;
        EXPECT_EQ(found->alphaMode, c.alphaMode) << c.material;
        EXPECT_DOUBLE_EQ(found->alphaCutoff, 0.5) << c.material;
        EXPECT_EQ(found->doubleSided, c.doubleSided) << c.material;
        EXPECT_EQ(found->pbrMetallicRoughness.metallicFactor, 0) << c.material;
    }
}

// The TGA is embedded as a PNG of its own pixels and alpha; the tiling lands each texture
// coordinate where the viewer's texture matrix puts it.
TEST_F(GltfConversion, TgaEmbeddedAsPngAndTiledAsStored) {
    tinygltf::Model model = converted("tiled");
    ASSERT_EQ(model.images.size(), 1u);
    const tinygltf::Image& image = model.images[0];
    EXPECT_EQ(image.mimeType, "image/png");
    EXPECT_GE(image.bufferView, 0);
    picturefile::Image decal = gltffixture::decalImage();
    ASSERT_EQ(image.width, decal.width);
    ASSERT_EQ(image.height, decal.height);
    ASSERT_EQ(image.component, 4);
    for (int y = 0; y < decal.height; ++y)
        for (int x = 0; x < decal.width; ++x) {
            const unsigned char* texel = &image.image[size_t((y * decal.width + x) * 4)];
            picturefile::Rgba expected = decal.at(x, y);
            EXPECT_EQ(texel[0], expected.r);
            EXPECT_EQ(texel[1], expected.g);
            EXPECT_EQ(texel[2], expected.b);
            EXPECT_EQ(texel[3], expected.a);
        }

    EXPECT_NE(std::find(model.extensionsUsed.begin(), model.extensionsUsed.end(),
                        "KHR_texture_transform"), model.extensionsUsed.end());
    const tinygltf::TextureInfo& info = model.materials.at(0).pbrMetallicRoughness.baseColorTexture;
    ASSERT_EQ(info.extensions.count("KHR_texture_transform"), 1u);
    const tinygltf::Value& transform = info.extensions.at("KHR_texture_transform");
    double ox = transform.Get("offset").Get(0).GetNumberAsDouble();
    double oy = transform.Get("offset").Get(1).GetNumberAsDouble();
    double r = transform.Get("rotation").GetNumberAsDouble();
    double sx = transform.Get("scale").Get(0).GetNumberAsDouble();
    double sy = transform.Get("scale").Get(1).GetNumberAsDouble();

    // Each stored coordinate (u, v) is written as (u, 1 - v); the viewer looks its texel up at
    // translate(offsets) * rotate(degrees) * scale * (u, v), with v from the bottom.
    const double pi = 3.14159265358979323846, angle = gltffixture::decalRotation * pi / 180;
    const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
    std::vector<double> uvs = values(model, primitive.attributes.at("TEXCOORD_0"));
    std::vector<double> positions = values(model, primitive.attributes.at("POSITION"));
    ASSERT_EQ(uvs.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        double u = positions[3 * i], v = positions[3 * i + 1];  // the square's corners are its uvs
        EXPECT_NEAR(uvs[2 * i], u, 1e-6);
        EXPECT_NEAR(uvs[2 * i + 1], 1 - v, 1e-6);
        double su = gltffixture::decalUScale * u, sv = gltffixture::decalVScale * v;
        double viewerU = std::cos(angle) * su - std::sin(angle) * sv + gltffixture::decalUOffset;
        double viewerV = std::sin(angle) * su + std::cos(angle) * sv + gltffixture::decalVOffset;
        // The extension: offset + turn(scale * uv), the turn [cos sin; -sin cos] (its example's
        // lower left quarter, turned clockwise by a quarter, comes out of this one).
        double gu = sx * uvs[2 * i], gv = sy * uvs[2 * i + 1];
        double tu = std::cos(r) * gu + std::sin(r) * gv + ox;
        double tv = -std::sin(r) * gu + std::cos(r) * gv + oy;
        EXPECT_NEAR(tu, viewerU, 1e-5) << "corner " << i;
        EXPECT_NEAR(tv, 1 - viewerV, 1e-5) << "corner " << i;
    }

    // The post, without coordinates of its own, shows the texel at the stored origin.
    const tinygltf::Primitive& post = model.meshes.at(1).primitives.at(0);
    ASSERT_EQ(post.attributes.count("TEXCOORD_0"), 1u);
    std::vector<double> postUvs = values(model, post.attributes.at("TEXCOORD_0"));
    EXPECT_EQ(postUvs, (std::vector<double>{0, 1, 0, 1, 0, 1}));

    tinygltf::Model untiled = converted("six_masks");
    EXPECT_EQ(std::find(untiled.extensionsUsed.begin(), untiled.extensionsUsed.end(),
                        "KHR_texture_transform"), untiled.extensionsUsed.end());
}

// A JPEG shown as it is keeps its bytes; the same picture at half its amount is mixed with
// the material's colour into a PNG of its own.
TEST_F(GltfConversion, JpegKeptAndMapAmountMixedIn) {
    tinygltf::Model model = converted("wood");
    ASSERT_EQ(model.images.size(), 2u);
    const tinygltf::Image* jpeg = nullptr;
    const tinygltf::Image* mixed = nullptr;
    for (const tinygltf::Image& image : model.images)
        (image.mimeType == "image/jpeg" ? jpeg : mixed) = &image;
    ASSERT_TRUE(jpeg && mixed);
    EXPECT_EQ(mixed->mimeType, "image/png");
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(jpeg->bufferView));
    std::vector<uint8_t> stored(model.buffers[0].data.begin() + long(view.byteOffset),
                                model.buffers[0].data.begin() + long(view.byteOffset + view.byteLength));
    EXPECT_EQ(stored, fileBytes("wood.jpg"));
    ASSERT_EQ(jpeg->image.size() / size_t(jpeg->component), mixed->image.size() / size_t(mixed->component));
    const uint8_t blue[3] = {0, 0, 255};
    for (size_t p = 0; p < size_t(jpeg->width * jpeg->height); ++p)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(mixed->image[p * size_t(mixed->component) + c],
                        0.5 * jpeg->image[p * size_t(jpeg->component) + c] + 0.5 * blue[c], 1.01);
}

// Faces with a corner not a number are left out with one line; faces of a repeated corner and
// vertices no face uses are not written. Names as UTF-8; the root turns Z up to Y up.
TEST_F(GltfConversion, GeometryAsTheViewerDrawsIt) {
    tinygltf::Model broken = converted("broken");
    EXPECT_NE(lines.find("broken.3ds: faces left out"), std::string::npos) << lines;
    EXPECT_NE(lines.find(": 1\n"), std::string::npos) << lines;
    const tinygltf::Primitive& primitive = broken.meshes.at(0).primitives.at(0);
    EXPECT_EQ(values(broken, primitive.indices).size(), 3u);
    EXPECT_EQ(broken.accessors.at(size_t(primitive.attributes.at("POSITION"))).count, 3u);

    tinygltf::Model cube = converted("six_masks");
    ASSERT_EQ(cube.nodes.size(), 2u);
    EXPECT_EQ(cube.nodes[0].children, std::vector<int>{1});
    EXPECT_EQ(cube.nodes[1].name, "\xC5\xA0tefan's cube");
    ASSERT_EQ(cube.nodes[0].rotation.size(), 4u);
    EXPECT_NEAR(cube.nodes[0].rotation[0], -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(cube.nodes[0].rotation[3], std::sqrt(0.5), 1e-12);
    for (const tinygltf::Accessor& accessor : cube.accessors) {
        EXPECT_FALSE(accessor.minValues.empty());
        EXPECT_FALSE(accessor.maxValues.empty());
    }
    for (const tinygltf::BufferView& view : cube.bufferViews) EXPECT_EQ(view.byteOffset % 4, 0u);
    EXPECT_EQ(cube.accessors.at(size_t(cube.meshes[0].primitives[0].indices)).componentType,
              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);

    tinygltf::Model upright = converted("six_masks", ".glb", true);
    EXPECT_TRUE(upright.nodes.at(0).rotation.empty());
}

// The JSON form names its buffer and pictures after the output, beside it.
TEST_F(GltfConversion, TextFormWritesItsFilesBesideIt) {
    tinygltf::Model model = converted("tiled", ".gltf");
    ASSERT_EQ(model.buffers.size(), 1u);
    EXPECT_EQ(model.buffers[0].uri, "tiled.bin");
    EXPECT_EQ(model.buffers[0].data, fileBytes("tiled.bin"));
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].uri, "tiled_0.png");
    EXPECT_EQ(model.images[0].width, 4);
    EXPECT_EQ(model.accessors.size(), converted("tiled").accessors.size());
}

// A .gltf converted again replaces its own earlier files: the JSON, its buffer and pictures.
TEST_F(GltfConversion, ConvertingAgainReplacesItsEarlierFiles) {
    tinygltf::Model first = converted("tiled", ".gltf");
    tinygltf::Model again = converted("tiled", ".gltf");
    EXPECT_EQ(again.buffers.at(0).data, first.buffers.at(0).data);
    EXPECT_EQ(again.images.at(0).uri, "tiled_0.png");
}

// Destinations refused before anything is read, and files that are no .3ds file.
TEST_F(GltfConversion, RefusalsWriteNothing) {
    folder.makeFolder("taken.glb");
    folder.write("notes.3ds", std::string("just some text"));
    folder.write("model.glb", fileBytes("tiled.3ds"));
    // A texture named as the .gltf's first picture would be.
    tds::Mesh square{"square", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}},
                     {{"m", {0}}}};
    folder.write("clash.3ds", tds::modelFile({tds::Material{"m", 1, 2, 3, "clash_0.jpg"}}, {square}));
    folder.write("clash_0.jpg", fileBytes("wood.jpg"));
    folder.write("words.glb", std::string("my notes"));
    folder.write("words.gltf", std::string("my notes"));
    folder.write("parts.bin", std::string("someone's data"));
    struct Case {
        const char* model;
        const char* output;
        const char* message;
    } cases[] = {
        {"tiled.3ds", "taken.glb", "not a regular file"},
        {"tiled.3ds", "tiled.3ds", "must end in .glb or .gltf"},
        {"model.glb", "model.glb", "it is the file to convert"},
        {"tiled.3ds", "words.glb", "it exists and is not a binary glTF file"},
        {"tiled.3ds", "words.gltf", "it exists and is not a glTF file"},
        {"tiled.3ds", "parts.gltf", "parts.bin\": it exists and is not a part of \"parts.gltf\""},
        {"clash.3ds", "clash.gltf", "it is a texture to convert"},
        {"notes.3ds", "notes.glb", "not a .3ds file"},
        {"missing.3ds", "missing.glb", "No such file"},
    };
    const std::vector<uint8_t> texture = fileBytes("clash_0.jpg");
    for (const Case& c : cases) {
        std::vector<uint8_t> before = fileBytes(c.output);
        EXPECT_EQ(convert(c.model, c.output), 1) << c.model;
        EXPECT_EQ(fileBytes(c.output), before) << c.output;
        EXPECT_EQ(fileBytes("clash_0.jpg"), texture);
        EXPECT_EQ(lines.compare(0, 9, "vertiko: "), 0) << lines;
        EXPECT_NE(lines.find(c.message), std::string::npos) << lines;
    }
}

}  // namespace
