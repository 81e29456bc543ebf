// What the reader keeps for files opened by name: the face numbers of every face-material
// group and the material properties; the object and material records the demo uses stay as
// they were, and so does everything read after these chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/import3ds/import_helpers.h"
#include "tests/model/case_names.h"

using namespace tds;

namespace {

// Builds 3DS files in memory, imports them and checks the resulting model. meshObject and
// plainMaterial make the parts, and file wraps them in the outer chunks in the order given, which
// also sets the material and object numbers the tests expect. Two tests look at face-material
// groups. The parameterized one puts each row of a property table into the same surrounding file
// and checks the records after it as well, so a reader that loses its place in the chunks is
// noticed.
Bytes meshObject(const std::string& name, std::initializer_list<Bytes> groups) {
    std::vector<Bytes> subChunks(groups);
    // The smoothing chunk comes last inside the face list, after the groups, with one mask for
    // each of the three faces. A reader that stops at the wrong byte of a group would stumble over
    // it.
    subChunks.push_back(chunk(SMOOTH_GROUP, {u32(1), u32(1), u32(1)}));
    return chunk(NAMED_OBJECT, {cstr(name), chunk(TRIANGLE_MESH, {vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                                  faceList({{0, 1, 2}, {0, 2, 1}, {1, 2, 0}}, subChunks)})});
}

Bytes plainMaterial(const std::string& name, const std::string& texture = "") {
    Bytes body = chunk(MATERIAL_NAME, cstr(name));
    append(body, diffuse24(10, 20, 30));
    // Without a texture name no map chunk is written at all, which gives the tests a material that
    // has no texture.
    if (!texture.empty()) append(body, textureMap(texture));
    return chunk(MATERIAL_BLOCK, body);
}

Bytes file(std::initializer_list<Bytes> parts) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (const Bytes& part : parts) append(editor, part);
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
}

// Material numbers follow file order: a is 0 and b is 1. The name none matches neither, so its
// group gets -1, and it is kept although it holds no faces.
TEST(MaterialGroups, EveryGroupKeepsItsMaterialAndFacesInFileOrder) {
    Imported imported(file({plainMaterial("a", "a.tga"), plainMaterial("b"),
                            meshObject("first", {faceMaterial("a", {0, 2}), faceMaterial("b", {1}),
                                                 faceMaterial("none", {})}),
                            meshObject("second", {})}));
    const ModelData& model = imported.model;
    ASSERT_EQ(model.objectCount, 2);
    const MeshObject& first = model.objects[0];
    ASSERT_EQ(first.materialGroups.size(), 3u);
    EXPECT_EQ(first.materialGroups[0].materialId, 0);
    EXPECT_EQ(first.materialGroups[0].faces, (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(first.materialGroups[1].materialId, 1);
    EXPECT_EQ(first.materialGroups[1].faces, (std::vector<uint16_t>{1}));
    EXPECT_EQ(first.materialGroups[2].materialId, -1);
    EXPECT_TRUE(first.materialGroups[2].faces.empty());
    // The demo's rules are untouched: the last group decides, the texture flag stays.
    EXPECT_EQ(first.materialId, -1);
    // The flag comes from group a with its a.tga; neither b, which has no texture, nor the unknown
    // name clears it.
    EXPECT_TRUE(first.hasTexture);
    // The smoothing chunk after the groups is skipped and the next object is read.
    EXPECT_STREQ(model.objects[1].name, "second");
    EXPECT_EQ(model.objects[1].numFaces, 3);
    EXPECT_TRUE(model.objects[1].materialGroups.empty());
}

// The count is limited by the bytes in the chunk, so five claimed faces become the two that are
// there. Face 7 is kept although the mesh has only three faces: a number in a group is no proof
// that the face exists.
TEST(MaterialGroups, CountsPastTheChunkAndModelsWithoutMaterials) {
    // A group that claims five faces and holds two, in a file without materials.
    Bytes shortGroup = chunk(FACE_MATERIAL, {cstr("m"), u16(5), u16(7), u16(1)});
    Imported imported(file({meshObject("first", {shortGroup}), meshObject("second", {})}));
    const ModelData& model = imported.model;
    ASSERT_EQ(model.objectCount, 2);
    ASSERT_EQ(model.objects[0].materialGroups.size(), 1u);
    EXPECT_EQ(model.objects[0].materialGroups[0].materialId, -1);
    EXPECT_EQ(model.objects[0].materialGroups[0].faces, (std::vector<uint16_t>{7, 1}));
    // Compare the test above, where an unknown name in a file with materials sets this id to -1.
    // The group's own id is -1 in both cases.
    EXPECT_EQ(model.objects[0].materialId, 0) << "no materials: the demo's id is left as it was";
    EXPECT_STREQ(model.objects[1].name, "second");
}

// One row of the table: the chunks to insert and a check on the material read from them. Either
// chunk field may be empty.
struct PropertyCase {
    const char* what;
    Bytes properties;     // in the material block
    Bytes mapProperties;  // in its texture map
    std::function<bool(const MaterialInfo&)> holds;
};
PRINT_CASE_AS_WHAT(PropertyCase)

Bytes floatChunk(uint16_t id, float value) { return chunk(id, f32(value)); }

// Values are compared exactly, so a conversion must give the same float as the literal: 40 percent
// is 0.4f. A float colour is scaled to 255 and rounded, so 0.5 gives 127.5 and then 128. A
// percentage of 300 is capped at 1. The malformed rows, such as a one-byte percentage or a
// sub-chunk claiming 500 bytes, must leave the default in place.
const PropertyCase propertyCases[] = {
    {"defaults", {}, {}, [](const MaterialInfo& m) {
         // Scales and the map amount start at 1 and the rest at 0, so a file that lacks these
         // chunks gets a full-strength, untiled map.
         return !m.hasAmbient && m.shininess == 0 && m.transparency == 0 && !m.twoSided && m.mapAmount == 1 &&
                m.map.uScale == 1 && m.map.vScale == 1 && m.map.uOffset == 0 && m.map.rotation == 0;
     }},
    {"ambient 24 bits", color24Chunk(AMBIENT_COLOR, 1, 2, 3), {},
     [](const MaterialInfo& m) { return m.hasAmbient && m.ambient[0] == 1 && m.ambient[1] == 2 && m.ambient[2] == 3; }},
    {"specular as floats", chunk(SPECULAR_COLOR, {chunk(COLOR_FLOAT, {f32(1), f32(0.5f), f32(0)})}), {},
     [](const MaterialInfo& m) { return m.specular[0] == 255 && m.specular[1] == 128 && m.specular[2] == 0; }},
    {"shininess as integer percent", intPercentChunk(SHININESS, 40), {},
     [](const MaterialInfo& m) { return m.shininess == 0.4f; }},
    {"strength as float", floatPercentChunk(SHININESS_STRENGTH, 0.25f), {},
     [](const MaterialInfo& m) { return m.shininessStrength == 0.25f; }},
    {"transparency", intPercentChunk(TRANSPARENCY, 75), {}, [](const MaterialInfo& m) { return m.transparency == 0.75f; }},
    {"transparency past 100 percent", intPercentChunk(TRANSPARENCY, 300), {},
     [](const MaterialInfo& m) { return m.transparency == 1; }},
    {"two sided", chunk(TWO_SIDED, Bytes{}), {}, [](const MaterialInfo& m) { return m.twoSided; }},
    {"map amount as integer", {}, chunk(INT_PERCENTAGE, u16(30)), [](const MaterialInfo& m) { return m.mapAmount == 0.3f; }},
    {"map amount as float", {}, chunk(FLOAT_PERCENTAGE, f32(0.6f)), [](const MaterialInfo& m) { return m.mapAmount == 0.6f; }},
    {"map tiling", {},
     join({floatChunk(MAP_U_SCALE, 2), floatChunk(MAP_V_SCALE, 3), floatChunk(MAP_U_OFFSET, 0.25f),
           floatChunk(MAP_V_OFFSET, -0.5f), floatChunk(MAP_ROTATION, 45)}),
     [](const MaterialInfo& m) {
         // All five numbers differ, so a value stored in the wrong field fails the row.
         return m.map.uScale == 2 && m.map.vScale == 3 && m.map.uOffset == 0.25f && m.map.vOffset == -0.5f &&
                m.map.rotation == 45;
     }},
    {"tiling outside a map is no tiling", floatChunk(MAP_U_SCALE, 5), {}, [](const MaterialInfo& m) { return m.map.uScale == 1; }},
    {"a tiling that is no number is left", {}, floatChunk(MAP_U_SCALE, NAN), [](const MaterialInfo& m) { return m.map.uScale == 1; }},
    {"percent chunk too short", chunk(SHININESS, {chunk(INT_PERCENTAGE, u8(40))}), {},
     [](const MaterialInfo& m) { return m.shininess == 0; }},
    {"sub-chunk longer than its parent", chunk(TRANSPARENCY, {chunkWithLength(INT_PERCENTAGE, 500, u16(50))}), {},
     [](const MaterialInfo& m) { return m.transparency == 0; }},
    {"property body too large to be one", chunk(TRANSPARENCY, {chunk(INT_PERCENTAGE, u16(50)), Bytes(100, 0)}), {},
     [](const MaterialInfo& m) { return m.transparency == 0; }},
};

class MaterialProperties : public ::testing::TestWithParam<PropertyCase> {};

// The tested chunks sit between the name and the colour, and the map properties inside the texture
// map. If the reader skipped too little or too much, the colour, the texture name, the second
// material or the object would come out wrong.
TEST_P(MaterialProperties, AreReadAndLeaveTheRestOfTheFileAsItWas) {
    const PropertyCase& c = GetParam();
    Bytes body = chunk(MATERIAL_NAME, cstr("m"));
    append(body, c.properties);
    append(body, diffuse24(10, 20, 30));
    append(body, textureMap("t.tga", c.mapProperties));
    Imported imported(file({chunk(MATERIAL_BLOCK, body), plainMaterial("after"), meshObject("o", {faceMaterial("after", {0})})}));
    const ModelData& model = imported.model;
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_TRUE(c.holds(model.materials[0]));
    EXPECT_EQ(model.materials[0].color[2], 30);
    EXPECT_STREQ(model.materials[0].textureFile, "t.tga");
    EXPECT_STREQ(model.materials[1].name, "after");
    ASSERT_EQ(model.objectCount, 1);
    // The object uses the second material, so 1 shows that both materials were counted and the
    // name was matched after the tested chunks.
    EXPECT_EQ(model.objects[0].materialId, 1);
}

// Each table row runs as a test of its own, and gtest needs a distinct name for each one.
INSTANTIATE_TEST_SUITE_P(Chunks, MaterialProperties, ::testing::ValuesIn(propertyCases), NameByWhat());

}  // namespace
