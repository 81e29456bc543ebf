// Hand-made hostile .3ds files, one row a class: each is loaded as the viewer loads a model
// (import, textures, the three glEnable calls) and drawn solid and as wire frame, and the row
// states the boxes shown and what the model holds afterwards. The sanitizer build runs the
// same rows, so a read past an array or a leak fails them there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "state/globals.h"
#include "tests/hostile/hostile_support.h"
#include "tests/support/image_writer.h"

using namespace tds;
using hostile::Caption;
using hostile::LoadedModel;

namespace {

// Builds broken or extreme model files as byte arrays, loads each one and compares the message
// boxes and the resulting data with what is expected. The table from rows() pairs a builder with a
// check, and the parameterised test calls the builder only when its row runs. A second part cuts a
// valid model at each length in turn and carries the object count from one length to the next, so
// that loop has to go from short to long. The last part covers textures whose failure ends the
// process, and so runs the load in a child process with its files in a temporary folder.
const std::vector<Point> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// An id for chunks the reader is expected to skip: with its content ignored, only the length field
// decides where reading goes on.
const uint16_t UNKNOWN = 0x1234;

// The file is a function and not the bytes themselves, so that the large nested files exist only
// while their row runs. The boxes are compared in order and completely: an empty list means that
// no box may appear.
struct Row {
    std::string name;
    std::function<Bytes()> file;
    std::vector<Caption> boxes;
    std::function<void(const LoadedModel&)> check;
};

// GoogleTest prints a parameter with this operator; without it a failure would show the raw bytes
// of the Row.
std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

std::vector<std::string> objectNames(const ModelData& data) {
    std::vector<std::string> names;
    for (const MeshObject& o : data.objects) names.push_back(o.name);
    return names;
}

// The count is a field of its own beside the container, so both are checked and must agree. The
// names are compared in file order, and an empty list stands for a model without objects.
void expectObjects(const LoadedModel& m, const std::vector<std::string>& names) {
    EXPECT_EQ(m.data().objectCount, int32_t(names.size()));
    EXPECT_EQ(objectNames(m.data()), names);
}

// Every object has its normals, each finite: hostile data never leaves NaN for OpenGL.
void expectFiniteNormals(const LoadedModel& m) {
    for (const MeshObject& o : m.data().objects) {
        // Must come before the loop reads through the pointer. A failing ASSERT leaves only this
        // helper, and the row's own check goes on after it.
        ASSERT_TRUE(o.normals != nullptr) << o.name;
        for (int32_t i = 0; i < o.numVerts; ++i) {
            ASSERT_TRUE(std::isfinite(o.normals[i].x) && std::isfinite(o.normals[i].y) &&
                        std::isfinite(o.normals[i].z))
                << o.name << " vertex " << i;
        }
    }
}

// An object after an unknown chunk with the given length field and no body.
Bytes afterUnknownOfLength(uint32_t length) {
    // A chunk header takes 6 bytes, 2 for the id and 4 for the length, which counts the header
    // too. With a length of 3, stepping by the raw value would land inside the header, and with 0
    // it would not move at all; "After" is found only if reading goes on behind the 6 bytes.
    return hostile::editorFile({chunkWithLength(UNKNOWN, length, {}),
                                hostile::object("After", {vertexList(triangle)})});
}

// The object "After", whole: the odd chunk before it counted as finished.
void afterIsRead(const LoadedModel& m) {
    expectObjects(m, {"After"});
    // Three vertices show that reading resumed at the exact byte; a start shifted by even one
    // would misread the ids and lengths that follow.
    EXPECT_EQ(m.data().objects[0].numVerts, 3);
}

// Makes the table without making any file. The lambdas run long after this function has returned,
// so they may refer to the constants above but to none of its locals.
std::vector<Row> rows() {
    std::vector<Row> r;
    r.push_back({"LengthPastTheEndOfTheFile",
                 [] {
                     // The odd chunk claims 100000 bytes and has a body of 4. "Box" stands before
                     // it and must survive the overlong claim.
                     return hostile::editorFile({hostile::object("Box", {vertexList(triangle)}),
                                                 chunkWithLength(UNKNOWN, 100000, u32(7))});
                 },
                 {},
                 [](const LoadedModel& m) {
                     expectObjects(m, {"Box"});
                     EXPECT_EQ(m.data().objects[0].numVerts, 3);
                     expectFiniteNormals(m);
                 }});
    r.push_back({"VertexListLongerThanTheFile",
                 [] {
                     // The list claims 1000 bytes and two vertices, but its body holds the count
                     // and 12 bytes, enough for one vertex.
                     Bytes list = chunkWithLength(VERTEX_LIST, 1000,
                                                  join({u16(2), f32(1), f32(2), f32(3)}));
                     return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)),
                         chunk(NAMED_OBJECT, {cstr("Cut"), chunk(TRIANGLE_MESH, list)})})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     expectObjects(m, {"Cut"});
                     const MeshObject& o = m.data().objects[0];
                     // The count stays the declared 2, not the one vertex found, and the ASSERT
                     // guards the access to verts[1] below.
                     ASSERT_EQ(o.numVerts, 2);
                     EXPECT_EQ(o.verts[0].z, 3.0f);
                     EXPECT_EQ(o.verts[1].x, 0.0f);  // what the body lacks stays zero
                     expectFiniteNormals(m);
                 }});
    // Lengths that do not even cover the header: the chunk is finished once its header is read.
    for (uint32_t length : {0u, 3u, 5u}) {
        // The length is captured by value because the loop variable is gone when the row builds
        // its file. The names become LengthOf0, LengthOf3 and LengthOf5.
        r.push_back({"LengthOf" + std::to_string(length),
                     [length] { return afterUnknownOfLength(length); }, {}, afterIsRead});
    }
    r.push_back({"LengthOfAllOnes",
                 [] {
                     // Added to a 32-bit position, 0xFFFFFFFF would wrap round and move one byte
                     // back. That "After" is missing from the result shows that the length is
                     // taken as reaching past the end.
                     return hostile::editorFile({hostile::object("Before", {vertexList(triangle)}),
                                                 chunkWithLength(UNKNOWN, 0xFFFFFFFF, u32(1)),
                                                 hostile::object("After", {vertexList(triangle)})});
                 },
                 {},
                 // The odd chunk swallows the rest of the file.
                 [](const LoadedModel& m) { expectObjects(m, {"Before"}); }});
    r.push_back({"PrimaryOfLengthZero",
                 [] {
                     // The body is well formed and present in the file, but the length of 0 puts
                     // it outside the primary chunk. The id is still right, so the result is an
                     // empty model without an error box.
                     Bytes body = chunk(EDITOR_DATA, {hostile::object("Box", {vertexList(triangle)})});
                     return chunkWithLength(PRIMARY, 0, body);
                 },
                 {},
                 [](const LoadedModel& m) {
                     expectObjects(m, {});
                     EXPECT_EQ(m.data().materialCount, 0);
                 }});
    r.push_back({"VertexCountOf65535WithOneVertex",
                 [] {
                     // The largest count a 16-bit field can hold, followed by the 12 bytes of a
                     // single vertex.
                     Bytes list = chunk(VERTEX_LIST, {u16(65535), f32(1), f32(2), f32(3)});
                     return hostile::editorFile({hostile::object("Big", {list})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     expectObjects(m, {"Big"});
                     const MeshObject& o = m.data().objects[0];
                     // Held in a signed 16-bit variable the count would turn into -1. The last
                     // element, 65534, is read below to show that the array has its full length
                     // and is filled with zeros.
                     ASSERT_EQ(o.numVerts, 65535);
                     EXPECT_EQ(o.verts[0].x, 1.0f);
                     EXPECT_EQ(o.verts[0].z, 3.0f);
                     EXPECT_EQ(o.verts[65534].x, 0.0f);
                     expectFiniteNormals(m);
                 }});
    r.push_back({"FaceIndex65535InAFourVertexObject",
                 [] {
                     // The first three points lie in the plane z = 0 and make the valid face; the
                     // fourth is named by the bad face alone, so anything that face adds would
                     // show in its normal.
                     std::vector<Point> four = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
                     return hostile::editorFile({hostile::object(
                         "Far", {vertexList(four), faceList({{0, 1, 2}, {0, 65535, 3}})})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     const MeshObject& o = m.data().objects.at(0);
                     ASSERT_EQ(o.numFaces, 2);
                     // An index is not corrected on reading, so code that goes through the faces
                     // has to compare it with numVerts before using it.
                     EXPECT_EQ(o.faces[1].vertexIndex[1], 65535);  // stored as read
                     // The face past the vertices adds nothing to the vertices it does name.
                     EXPECT_EQ(o.normals[0].z, 1.0f);
                     // No valid face touches vertex 3, so its sum of normals is zero. Dividing by
                     // that zero length would give NaN, which the next check excludes.
                     EXPECT_EQ(o.normals[3].x, 0.0f);
                     expectFiniteNormals(m);
                 }});
    r.push_back({"FaceMaterialWithoutZeroAtTheEndOfTheFile",
                 [] {
                     // The group is the last chunk of the file, so the file ends right after the
                     // "d": neither the closing zero nor a list of faces follows.
                     Bytes group = chunk(FACE_MATERIAL, raw("Red"));
                     return hostile::editorFile({hostile::material("Red"),
                         hostile::object("Box", {vertexList(triangle),
                                                 faceList({{0, 1, 2}}, {group})})});
                 },
                 {},
                 // The end of the file ends the name, and the name is found.
                 [](const LoadedModel& m) {
                     ASSERT_EQ(m.data().objectCount, 1);
                     // 0 is the index of "Red", the first material. Had the missing zero spoiled
                     // the name, the lookup would have found nothing.
                     EXPECT_EQ(m.data().objects[0].materialId, 0);
                     EXPECT_FALSE(m.data().objects[0].hasTexture);
                 }});
    r.push_back({"ObjectNameWithoutZeroRunningToTheEnd",
                 [] {
                     return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)),
                                                 chunk(NAMED_OBJECT, raw(std::string(300, 'A')))})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     ASSERT_EQ(m.data().objectCount, 1);
                     // Of the 300 characters 254 are kept, and the cut name still makes an object.
                     EXPECT_EQ(std::string(m.data().objects[0].name), std::string(254, 'A'));
                 }});
    r.push_back({"MaterialNameAndMapNameWithoutZero",
                 [] {
                     // The two names lie in different chunks, one directly in the block and one
                     // inside the texture map, so the cut is checked on both paths.
                     Bytes block = chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, raw(std::string(400, 'M'))),
                         chunk(TEXTURE_MAP, {chunk(MAP_FILENAME, raw(std::string(300, 'F')))})});
                     return hostile::editorFile({block});
                 },
                 {},
                 // Both names are cut to 254 characters; the name without a dot is not a
                 // supported texture type.
                 [](const LoadedModel& m) {
                     ASSERT_EQ(m.data().materialCount, 1);
                     EXPECT_EQ(std::string(m.data().materials[0].name), std::string(254, 'M'));
                     EXPECT_EQ(std::string(m.data().materials[0].textureFile), std::string(254, 'F'));
                     EXPECT_EQ(sceneError, 1);
                 }});
    r.push_back({"TriangleMeshNested100000Deep",
                 [] {
                     // One nested call a level would need 100000 stack frames. The headers alone
                     // take 600000 bytes, all of which must be passed over to reach "Next".
                     Bytes mesh = hostile::nested(TRIANGLE_MESH, 100000, vertexList(triangle));
                     return hostile::editorFile({chunk(NAMED_OBJECT, {cstr("Deep"), mesh}),
                                                 hostile::object("Next", {vertexList(triangle)})});
                 },
                 {},
                 // The list lies deeper than the reader descends and is skipped whole; the
                 // object after it is read.
                 [](const LoadedModel& m) {
                     expectObjects(m, {"Deep", "Next"});
                     EXPECT_EQ(m.data().objects[0].numVerts, 0);
                     EXPECT_EQ(m.data().objects[1].numVerts, 3);
                 }});
    r.push_back({"TriangleMeshNested10Deep",
                 [] {
                     // The counterpart of the row above: ten levels are within the depth limit, so
                     // the list is still found. Lowering the limit below that makes this row fail.
                     Bytes mesh = hostile::nested(TRIANGLE_MESH, 10, vertexList(triangle));
                     return hostile::editorFile({chunk(NAMED_OBJECT, {cstr("Deep"), mesh})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     expectObjects(m, {"Deep"});
                     EXPECT_EQ(m.data().objects[0].numVerts, 3);
                 }});
    r.push_back({"EditorDataNested100000Deep",
                 [] {
                     // The nested chunk comes first, with a plain editor chunk as its neighbour,
                     // so reading "Next" needs the skip to end exactly at the outermost chunk's
                     // end.
                     Bytes deep = hostile::nested(EDITOR_DATA, 100000,
                                                  hostile::object("Deep", {vertexList(triangle)}));
                     return chunk(PRIMARY, {deep, chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)),
                                                   hostile::object("Next", {vertexList(triangle)})})});
                 },
                 {},
                 [](const LoadedModel& m) { expectObjects(m, {"Next"}); }});
    r.push_back({"EditorDataNested10Deep",
                 [] {
                     return chunk(PRIMARY, {hostile::nested(EDITOR_DATA, 10,
                         hostile::object("Deep", {vertexList(triangle)}))});
                 },
                 {},
                 [](const LoadedModel& m) { expectObjects(m, {"Deep"}); }});
    r.push_back({"TextureMapNested100000Deep",
                 [] {
                     // A .tga name that was read would set sceneError to 1, so the 0 expected
                     // below shows that the name never reached the material.
                     Bytes maps = hostile::nested(TEXTURE_MAP, 100000, chunk(MAP_FILENAME, cstr("x.tga")));
                     return hostile::editorFile({chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr("M")), maps}),
                                                 hostile::material("N", "")});
                 },
                 {},
                 [](const LoadedModel& m) {
                     ASSERT_EQ(m.data().materialCount, 2);
                     EXPECT_STREQ(m.data().materials[0].textureFile, "");
                     EXPECT_STREQ(m.data().materials[1].name, "N");
                     // The flag is a global, and other rows leave it at 1, so this relies on it
                     // being cleared before each load.
                     EXPECT_EQ(sceneError, 0);
                 }});
    r.push_back({"OneHundredFiftyMaterialsOfAnUnsupportedType",
                 [] {
                     std::vector<Bytes> parts;
                     for (int i = 0; i < 150; ++i)
                         parts.push_back(hostile::material("M" + std::to_string(i),
                                                           "t" + std::to_string(i) + ".tga"));
                     // The face group picks M120 so that the object drawn has a material index
                     // beyond the last texture slot, 99.
                     Bytes group = faceMaterial("M120", {0});
                     parts.push_back(hostile::object("Box", {vertexList(triangle),
                                                             faceList({{0, 1, 2}}, {group})}));
                     return hostile::editorFile(parts);
                 },
                 {},
                 [](const LoadedModel& m) {
                     EXPECT_EQ(sceneError, 1);
                     ASSERT_EQ(m.data().materialCount, 150);
                     for (GLuint id : m.drawable().textureIds) EXPECT_EQ(id, 0u);
                     // Material 120 has no slot; the object is drawn untextured.
                     EXPECT_EQ(m.data().objects.at(0).materialId, 120);
                     // The flag stays true although index 120 has no slot. Drawing therefore
                     // cannot rely on it alone and must check the index before looking up a
                     // texture id.
                     EXPECT_TRUE(m.data().objects.at(0).hasTexture);
                 }});
    r.push_back({"MissingBmpFilesPastSlot99AreNeverOpened",
                 [] {
                     std::vector<Bytes> parts;
                     // The first hundred materials name no texture but still take up slots 0 to
                     // 99, which pushes every missing BMP past them.
                     for (int i = 0; i < 100; ++i) parts.push_back(hostile::material("M" + std::to_string(i)));
                     for (int i = 100; i < 150; ++i)
                         parts.push_back(hostile::material("M" + std::to_string(i), "missing.bmp"));
                     return hostile::editorFile(parts);
                 },
                 {},
                 // A BMP that cannot be read would end the process; these have no slot.
                 [](const LoadedModel& m) {
                     EXPECT_EQ(m.data().materialCount, 150);
                     EXPECT_EQ(sceneError, 0);
                 }});
    r.push_back({"TextureNameClimbingOutOfData",
                 [] { return hostile::editorFile({hostile::material("Up", "../../x.bmp")}); },
                 {},
                 // The extension is what follows the first dot, "./../": an unsupported type,
                 // so the name is never opened. (Every name whose extension is bmp, jpg or jpeg
                 // has no dot before it, so no such name can hold a ".." component.)
                 [](const LoadedModel& m) {
                     // The first dot of "../../x.bmp" is its first character. Going by the last
                     // dot would give bmp, and opening the missing file would end the whole test
                     // process with status 0.
                     EXPECT_EQ(sceneError, 1);
                     EXPECT_EQ(m.drawable().textureIds[0], 0u);
                 }});
    r.push_back({"SecondListsInOneObject",
                 [] {
                     // Each second list is longer than its first, so the counts tell replacing
                     // from appending: 4 vertices and not 7, 2 texture coordinates and not 3, 2
                     // faces and not 3.
                     std::vector<Point> four = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
                     return hostile::editorFile({hostile::object("Twice", {
                         vertexList(triangle), texCoordList({{0, 0}}), faceList({{0, 1, 2}}),
                         vertexList(four), texCoordList({{1, 1}, {0, 1}}),
                         faceList({{0, 1, 2}, {1, 3, 2}})})});
                 },
                 {},
                 // The last list wins; the first arrays are released (the leak check of the
                 // sanitizer build sees it).
                 [](const LoadedModel& m) {
                     const MeshObject& o = m.data().objects.at(0);
                     ASSERT_EQ(o.numVerts, 4);
                     EXPECT_EQ(o.verts[3].x, 2.0f);
                     EXPECT_EQ(o.numTexVerts, 2);
                     EXPECT_EQ(o.texVerts[0].u, 1.0f);
                     EXPECT_EQ(o.numFaces, 2);
                     EXPECT_EQ(o.faces[1].vertexIndex[1], 3);
                 }});
    r.push_back({"SecondTriangleMeshInOneObject",
                 [] {
                     std::vector<Point> four = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
                     // Here the whole mesh chunk is repeated inside one named object. Both meshes
                     // have one face, so a count of 2 would mean that the second was appended.
                     Bytes first = chunk(TRIANGLE_MESH, {vertexList(triangle), faceList({{0, 1, 2}})});
                     Bytes second = chunk(TRIANGLE_MESH, {vertexList(four), faceList({{1, 3, 2}})});
                     return hostile::editorFile({chunk(NAMED_OBJECT, {cstr("Two"), first, second})});
                 },
                 {},
                 [](const LoadedModel& m) {
                     const MeshObject& o = m.data().objects.at(0);
                     EXPECT_EQ(o.numVerts, 4);
                     ASSERT_EQ(o.numFaces, 1);
                     EXPECT_EQ(o.faces[0].vertexIndex[1], 3);
                 }});
    r.push_back({"FacesWithoutVertexList",
                 [] { return hostile::editorFile({hostile::object("Bare", {faceList({{0, 1, 2}, {7, 8, 9}})})}); },
                 {},
                 [](const LoadedModel& m) {
                     const MeshObject& o = m.data().objects.at(0);
                     EXPECT_EQ(o.numVerts, 0);
                     EXPECT_EQ(o.numFaces, 2);
                     // Even an object without vertices has a normals array, so a null pointer
                     // never stands for "no vertices".
                     EXPECT_TRUE(o.normals != nullptr);
                 }});
    r.push_back({"TexturedObjectWithMaterialIdMinusOne",
                 [] {
                     // The order matters: the known name turns the texture on, and the unknown one
                     // after it sets the id to -1 without turning it off again.
                     Bytes groups[] = {faceMaterial("Tex", {0}), faceMaterial("Nowhere", {0})};
                     return hostile::editorFile({hostile::material("Tex", "t.jpg"),
                         hostile::object("Box", {vertexList(triangle),
                                                 faceList({{0, 1, 2}}, {groups[0], groups[1]})})});
                 },
                 // The JPEG is missing: its two boxes, and the model goes on.
                 {{"Error", "Unable to load JPG File!"},
                  {"data/t.jpg", "Chyba na\xE8\xEDtania obr\xE1zka."}},
                 [](const LoadedModel& m) {
                     const MeshObject& o = m.data().objects.at(0);
                     // An id of -1 beside a true hasTexture is the pair that drawing has to
                     // withstand: used as an index, it would read in front of the texture ids.
                     EXPECT_EQ(o.materialId, -1);
                     EXPECT_TRUE(o.hasTexture);
                 }});
    r.push_back({"VersionOfAllOnes",
                 [] {
                     // Read as signed, the first version would be -1 and give no warning; unsigned
                     // it is 4294967295 and over 3. The second chunk overruns the file, and its
                     // version of 3 is not over the limit, so one box is expected in all.
                     return chunk(PRIMARY, {chunk(FILE_VERSION, u32(0xFFFFFFFF)),
                                            chunkWithLength(FILE_VERSION, 0xFFFF, u32(3))});
                 },
                 {{"Warning", "This 3DS file is over version 3 so it may load incorrectly"}},
                 [](const LoadedModel& m) { expectObjects(m, {}); }});
    return r;
}

class HostileModel : public ::testing::TestWithParam<Row> {};

TEST_P(HostileModel, GivesItsBoxesAndHoldsWhatTheRowSays) {
    const Row& row = GetParam();
    // The model stays alive until the end of the test, since the check reads its data and its
    // texture ids.
    LoadedModel loaded(row.file());
    EXPECT_EQ(loaded.boxes, row.boxes);
    row.check(loaded);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only; GoogleTest refuses others at registration.
INSTANTIATE_TEST_SUITE_P(Rows, HostileModel, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace

namespace {

// A small model with every chunk kind the reader acts on.
Bytes wholeModel() {
    Material red{"Red", 200, 10, 10, ""};
    Material wood{"Wood", 255, 255, 255, "wood.jpg"};
    Mesh box;
    box.name = "Box";
    box.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    box.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    box.faces = {{0, 1, 2}, {0, 2, 3}};
    // Face 0 is Wood and face 1 is Red, so the box carries two groups, and cuts fall between them
    // as well as inside each.
    box.groups = {{"Wood", {0}}, {"Red", {1}}};
    Mesh plate = box;
    plate.name = "Plate";
    // Without texture coordinates and with a single group for both faces, the second object gives
    // the cuts a different layout from the first.
    plate.uvs.clear();
    plate.groups = {{"Red", {0, 1}}};
    return modelFile({red, wood}, {box, plate});
}

// Every prefix of a whole model: a file cut anywhere keeps what it held up to the cut.
TEST(HostileModelTruncated, EveryPrefixLoadsWhatItHolds) {
    Bytes whole = wholeModel();
    const std::vector<Caption> primaryBox = {
        {"Error", "Unable to load PRIMARY chuck from file: data/model.3ds!"}};
    int32_t objectsBefore = 0;
    // The whole file itself is not loaded: the longest prefix lacks the last byte and must still
    // hold both objects.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("prefix of " + std::to_string(size) + " bytes");
        Bytes prefix(whole.begin(), whole.begin() + long(size));
        LoadedModel loaded(prefix);
        std::vector<Caption> boxes;
        // The two boxes for the missing JPEG appear only once the cut lies behind the full name; a
        // name cut to "wood.jp" is an unsupported type and shows none. Both are left out so that
        // one expectation fits each length.
        for (const Caption& box : loaded.boxes)
            if (box.caption != "data/wood.jpg" && box.text != "Unable to load JPG File!") boxes.push_back(box);
        // Below 6 bytes the primary header is incomplete and the reader reports it. From 6 bytes
        // on, the file counts as a model, if an empty one, and no box appears.
        EXPECT_EQ(boxes, size < 6 ? primaryBox : std::vector<Caption>());
        EXPECT_LE(loaded.data().objectCount, 2);
        // Objects only ever come in: a longer prefix holds at least as many.
        EXPECT_GE(loaded.data().objectCount, objectsBefore);
        objectsBefore = loaded.data().objectCount;
        for (const MeshObject& o : loaded.data().objects) EXPECT_TRUE(o.normals != nullptr);
        // One broken length tends to break the following ones too, so the loop stops at the first,
        // whose size the trace names.
        if (HasFailure()) break;
    }
    // Keeps the loop from passing on a reader that never finds an object, since the comparisons
    // inside hold for a constant 0.
    EXPECT_EQ(objectsBefore, 2);
}

// A material BMP that cannot be read ends the process with status 0, after the reader's box.
struct ExitRow {
    const char* name;
    const char* textureFile;
    bool exists;  // the image is written as data/<textureFile>
    // Ignored when exists is false; empty with exists true, it gives a file of zero bytes, which
    // is a different failure from a missing one.
    Bytes image;
    // A regular expression searched for in the child's error output, hence the escaped brackets
    // and dots.
    const char* box;
};

class HostileModelExit : public ::testing::TestWithParam<ExitRow> {};

TEST_P(HostileModelExit, EndsTheProcessWithStatusZeroAfterTheReadersBox) {
    // This style starts the test program anew for the child instead of going on in a fork, which
    // matters where a graphics driver may have started threads. The child runs this test again
    // from its top, so the folder is set up there as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitRow& row = GetParam();
    TempFolder folder;
    folder.write("data/model.3ds", hostile::editorFile({hostile::material("M", row.textureFile)}));
    if (row.exists) folder.write(std::string("data/") + row.textureFile, row.image);
    // The reporting must be set up first, because the process is expected to end inside the Model
    // constructor and nothing after it would run. If the constructor returned, the death test
    // would fail.
    EXPECT_EXIT(
        {
            hostile::reportBoxesAtExit();
            scripted::GlContext context(8, 8);
            Model model("data/model.3ds");
        },
        ::testing::ExitedWithCode(0), row.box);
}

// Keeps the 14-byte file header and the 40-byte info header and drops the pixels. The headers
// still promise a 2 by 2 picture, so the failure comes at the pixels and not at recognising the
// format.
Bytes headerOnlyBmp() {
    Bytes bmp = imagefile::bmp24(imagefile::Picture{2, 2, std::vector<uint8_t>(12, 7)});
    bmp.resize(54);
    return bmp;
}

// The rows fail at different stages: opening, recognising the format and reading the pixels.
// "text.BMP" also shows that the extension is matched in capitals, since an unsupported type would
// not reach the bitmap reader.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileModelExit,
    ::testing::Values(
        ExitRow{"Missing", "missing.bmp", false, {}, "box \\[Error\\] Failed to open DIB file data/missing\\.bmp\\."},
        ExitRow{"Empty", "empty.bmp", true, {}, "box \\[Error\\] Unknown DIB file format\\."},
        ExitRow{"HeaderWithoutPixels", "cut.bmp", true, headerOnlyBmp(),
                "box \\[Error\\] Image file conversion error\\."},
        ExitRow{"NotABitmap", "text.BMP", true, raw("hello, this is no bitmap"),
                "box \\[Error\\] Unknown DIB file format\\."}),
    [](const ::testing::TestParamInfo<ExitRow>& info) { return info.param.name; });

}  // namespace
