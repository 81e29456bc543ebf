// The .3ds reader: what it takes from a file, what it skips, what it reports, and how it
// survives files that are cut short, oversized or hostile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "platform/scripted/scripted.h"
#include "tests/import3ds/import_helpers.h"
#include "tests/support/tds_writer.h"

using namespace tds;

namespace {

// ---- Fixtures ----

Bytes objectChunk(const std::string& name, std::initializer_list<Bytes> meshParts) {
    // The name stands bare at the start of the body, without a chunk header of its own, and the
    // mesh chunk follows its terminator.
    return chunk(NAMED_OBJECT, {cstr(name), chunk(TRIANGLE_MESH, meshParts)});
}

// The name is written first and the parts keep their order, which matters to the tests where a
// later chunk overwrites an earlier one.
Bytes materialChunk(const std::string& name, std::initializer_list<Bytes> parts = {}) {
    Bytes body = chunk(MATERIAL_NAME, cstr(name));
    for (const Bytes& p : parts) append(body, p);
    return chunk(MATERIAL_BLOCK, body);
}

// Puts the 10-byte mesh version (6 of header, 4 of body) in front, as a well-formed file has it.
// Tests about another first sub-chunk build EDITOR_DATA by hand instead.
Bytes editorChunk(std::initializer_list<Bytes> parts) {
    Bytes body = chunk(MESH_VERSION, u32(3));
    for (const Bytes& p : parts) append(body, p);
    return chunk(EDITOR_DATA, body);
}

// Version 3 is the highest that gives no warning, so tests built on this can expect an empty box
// list.
Bytes fileOf(std::initializer_list<Bytes> editorParts) {
    return chunk(PRIMARY, {chunk(FILE_VERSION, u32(3)), editorChunk(editorParts)});
}

// Counter-clockwise in the plane z = 0: the edges (1, 0, 0) and (0, 1, 0) have the cross product
// (0, 0, 1), so each vertex normal must come out with z = 1. Many tests below use that to tell
// that normals were computed.
const std::vector<Point> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The extra chunks go inside the face list, after its single face, which is where face materials
// and smoothing groups belong.
Bytes triangleObject(const std::string& name, std::initializer_list<Bytes> faceSubChunks = {}) {
    return objectChunk(name, {vertexList(triangle), faceList({{0, 1, 2}}, faceSubChunks)});
}

// depth chunks of one kind, each the only sub-chunk of the one before, around inner.
Bytes nestedChunks(uint16_t id, int depth, const Bytes& inner) {
    Bytes all;
    // Headers go out from the outermost inwards, with the lengths worked out beforehand: depth 2
    // around 20 bytes gives 32, then 26. Wrapping from the inside out would copy the growing bytes
    // once per level, too slow for the depth of 20,000 used below.
    for (int i = 0; i < depth; ++i) append(all, chunkWithLength(id, uint32_t(inner.size() + 6 * (depth - i)), {}));
    append(all, inner);
    return all;
}

// Also used with a whole u32 or f32 as the part, to fill a body with a given number of fields.
Bytes repeated(const Bytes& part, size_t times) {
    Bytes all;
    for (size_t i = 0; i < times; ++i) append(all, part);
    return all;
}

// Streamed into failed expectations, so that a box nobody expected shows its text and not just a
// wrong count.
std::string boxTexts(const std::vector<scripted::Box>& boxes) {
    std::string all;
    for (const scripted::Box& b : boxes) all += "[" + b.caption + "] " + b.text + "\n";
    return all;
}

// ---- What a well-formed file gives ----

TEST(Importer, ReadsObjectsMaterialsAndTheirFields) {
    // Wood is the second material on purpose: an object without a face material has materialId 0,
    // so only an id of 1 shows that the name was looked up.
    Bytes file = fileOf({
        materialChunk("Plain", {diffuse24(10, 20, 30)}),
        materialChunk("Wood", {diffuse24(200, 100, 50), textureMap("WOOD.JPG")}),
        objectChunk("Box", {vertexList(triangle), texCoordList({{0, 0}, {1, 0}, {0.5f, 1}}),
                            faceList({{0, 1, 2}}, {faceMaterial("Wood", {0})})}),
    });
    Imported r(file);
    ASSERT_EQ(r.model.materialCount, 2);
    ASSERT_EQ(r.model.objectCount, 1);
    ASSERT_EQ(r.model.materials.size(), 2u);
    ASSERT_EQ(r.model.objects.size(), 1u);
    EXPECT_STREQ(r.model.materials[0].name, "Plain");
    EXPECT_STREQ(r.model.materials[0].textureFile, "");
    // Colours are stored red, green, blue; index 2 is the blue 30 of (10, 20, 30).
    EXPECT_EQ(r.model.materials[0].color[2], 30);
    EXPECT_STREQ(r.model.materials[1].textureFile, "WOOD.JPG");
    EXPECT_EQ(r.model.materials[1].color[0], 200);
    const MeshObject& o = r.model.objects[0];
    EXPECT_STREQ(o.name, "Box");
    EXPECT_EQ(o.numVerts, 3);
    EXPECT_EQ(o.numFaces, 1);
    EXPECT_EQ(o.numTexVerts, 3);
    EXPECT_EQ(o.materialId, 1);
    EXPECT_TRUE(o.hasTexture);
    EXPECT_EQ(o.verts[1].x, 1.0f);
    // Coordinates such as 0.5 and 1 are exact in a float, so plain equality is enough here.
    EXPECT_EQ(o.texVerts[2].u, 0.5f);
    EXPECT_EQ(o.texVerts[2].v, 1.0f);
    EXPECT_EQ(o.faces[0].vertexIndex[1], 1);
    EXPECT_EQ(o.faces[0].vertexIndex[2], 2);
    ASSERT_NE(o.normals, nullptr);
    EXPECT_EQ(o.normals[0].z, 1.0f);
    EXPECT_TRUE(r.boxes.empty()) << boxTexts(r.boxes);
}

TEST(Importer, FileVersionWarnsAboveThreeByItsLowSixteenBits) {
    struct Case {
        uint32_t version;
        // The upper half of the field must not count. 0x00070003 is large as a whole but its low
        // 16 bits are 3, so it stays silent; 0xFFFF0004 would be negative as a signed number, yet
        // its low half is 4 and it warns. 0x00000104 is 260 in the low half and warns as well.
        bool warns;
    } cases[] = {{3, false}, {4, true}, {0, false}, {0x00070003, false}, {0xFFFF0003, false},
                 {0x00000104, true}, {0xFFFF0004, true}};
    for (const Case& c : cases) {
        Imported r(chunk(PRIMARY, {chunk(FILE_VERSION, u32(c.version)),
                                   editorChunk({triangleObject("After")})}));
        // The size is asserted, not just expected, because the lines below index the first box.
        ASSERT_EQ(r.boxes.size(), c.warns ? 1u : 0u) << std::hex << c.version << boxTexts(r.boxes);
        if (c.warns) {
            EXPECT_EQ(r.boxes[0].text, "This 3DS file is over version 3 so it may load incorrectly");
            EXPECT_EQ(r.boxes[0].caption, "Warning");
            EXPECT_EQ(r.boxes[0].style, MB_OK);
            EXPECT_EQ(r.boxes[0].owner, nullptr);
        }
        EXPECT_EQ(r.model.objectCount, 1) << "reading goes on after version " << c.version;
    }
}

TEST(Importer, VersionBodyLongerThanItsFieldIsConsumedWhole) {
    // The body has 12 bytes where the version needs 4. The 8 left over must be skipped by the
    // chunk's length; otherwise 0xDEADBEEF would be read as the start of a header and the object
    // behind it lost.
    Bytes file = chunk(PRIMARY, {chunk(FILE_VERSION, {u32(4), u32(0xDEADBEEF), u32(7)}),
                                 editorChunk({triangleObject("Kept")})});
    Imported r(file);
    EXPECT_EQ(r.boxes.size(), 1u) << boxTexts(r.boxes);
    ASSERT_EQ(r.model.objectCount, 1);
    EXPECT_STREQ(r.model.objects[0].name, "Kept");
}

// The first sub-chunk of the editor data: read blindly when it fits the version field,
// otherwise handled like any other chunk, so files without a mesh version lose nothing.
TEST(Importer, EditorDataFirstSubChunk) {
    Bytes object = triangleObject("Obj");
    Bytes material = materialChunk("Mat");
    struct Case {
        const char* name;
        Bytes editorBody;
        // The objects and materials expected from the editor data alone; the check adds one for
        // the object that follows it.
        int objects;
        int materials;
    } cases[] = {
        {"mesh version, 10 bytes", join({chunk(MESH_VERSION, u32(3)), material, object}), 1, 1},
        {"unknown identifier, 4-byte body", join({chunk(0x1234, u32(9)), object}), 1, 0},
        {"short body", join({chunk(0x0001, u16(2)), object}), 1, 0},
        {"object first", join({object, material}), 1, 1},
        {"material first", join({material, object}), 1, 1},
        {"unknown 8-byte body first", join({chunk(0x7777, u32(1)) , object}), 1, 0},
        {"skipped chunk with a long body first", join({chunk(0x7777, {u32(1), u32(2)}), object}),
         1, 0},
    };
    for (const Case& c : cases) {
        // Tail lies beside the editor data, directly in PRIMARY. It is found as the last object
        // only if the reader leaves the editor data at exactly the right byte, whatever its first
        // sub-chunk was.
        Imported r(chunk(PRIMARY, {chunk(EDITOR_DATA, c.editorBody), triangleObject("Tail")}));
        EXPECT_EQ(r.model.objectCount, c.objects + 1) << c.name;
        EXPECT_EQ(r.model.materialCount, c.materials) << c.name;
        ASSERT_FALSE(r.model.objects.empty()) << c.name;
        EXPECT_STREQ(r.model.objects.back().name, "Tail") << c.name;
    }
}

TEST(Importer, MaterialFirstInEditorDataKeepsTheMaterialIds) {
    // No mesh version here, so material A itself is the first sub-chunk. Were it swallowed as a
    // version, B would move to index 0 and the object would get materialId 0 instead of 1.
    Bytes editor = chunk(EDITOR_DATA, {materialChunk("A"), materialChunk("B"),
                                       triangleObject("UsesB", {faceMaterial("B", {0})})});
    Imported r(chunk(PRIMARY, {editor}));
    ASSERT_EQ(r.model.materialCount, 2);
    EXPECT_STREQ(r.model.materials[0].name, "A");
    ASSERT_EQ(r.model.objectCount, 1);
    EXPECT_EQ(r.model.objects[0].materialId, 1);
}

TEST(Importer, FaceListSubChunksAreMetAtTheObjectLevel) {
    // One 32-bit mask for the one face of the list it goes into.
    Bytes smoothing = chunk(SMOOTH_GROUP, u32(1));
    // The first object ends with chunks that follow the face records: a face material, a smoothing
    // group, then local axes of 48 bytes. If one of them were stepped over wrongly, the second
    // object would be missing or misnamed.
    Bytes file = fileOf({
        materialChunk("Other"),
        materialChunk("Red", {diffuse24(255, 0, 0), textureMap("RED.BMP")}),
        objectChunk("First", {vertexList(triangle),
                              faceList({{0, 1, 2}}, {faceMaterial("Red", {0}), smoothing}),
                              chunk(LOCAL_AXES, repeated(u32(0), 12))}),
        triangleObject("Second"),
    });
    Imported r(file);
    ASSERT_EQ(r.model.objectCount, 2);
    // Red is the second material, so this id cannot be the default 0.
    EXPECT_EQ(r.model.objects[0].materialId, 1);
    EXPECT_TRUE(r.model.objects[0].hasTexture);
    EXPECT_EQ(r.model.objects[0].numFaces, 1);
    EXPECT_STREQ(r.model.objects[1].name, "Second");
    EXPECT_EQ(r.model.objects[1].numVerts, 3);
}

// A face material is looked up by exact name among the materials read so far. The cases fix three
// outcomes: 0 when no lookup took place, -1 when the name was not found, and otherwise the index
// of the first match.
TEST(Importer, FaceMaterialRules) {
    Bytes textured = materialChunk("Tex", {textureMap("T.BMP")});
    Bytes plain = materialChunk("Plain");
    struct Case {
        const char* name;
        Bytes file;
        // With several face materials the last one decides: Tex then Plain ends at 0, Tex then a
        // missing name ends at -1. A group with an empty face list still sets the id, as the
        // duplicate names case shows.
        int materialId;
        // Unlike the id, this flag is not taken back: once a textured material was met it stays
        // true, even when a later group names an untextured or missing material.
        bool hasTexture;
    } cases[] = {
        {"no materials: left at 0", fileOf({triangleObject("O", {faceMaterial("X", {0})})}), 0,
         false},
        {"no face material: 0", fileOf({plain, triangleObject("O")}), 0, false},
        {"material later in the file",
         fileOf({plain, triangleObject("O", {faceMaterial("Tex", {0})}), textured}), -1, false},
        {"missing material", fileOf({plain, triangleObject("O", {faceMaterial("None", {0})})}),
         -1, false},
        {"duplicate names: the first",
         fileOf({plain, textured, materialChunk("Tex"), triangleObject("O", {faceMaterial("Tex", {})})}),
         1, true},
        {"letter case differs", fileOf({plain, triangleObject("O", {faceMaterial("PLAIN", {})})}),
         -1, false},
        {"textured then untextured",
         fileOf({plain, textured,
                 triangleObject("O", {faceMaterial("Tex", {0}), faceMaterial("Plain", {0})})}),
         0, true},
        {"textured then missing",
         fileOf({plain, textured,
                 triangleObject("O", {faceMaterial("Tex", {0}), faceMaterial("Gone", {0})})}),
         -1, true},
    };
    for (const Case& c : cases) {
        Imported r(c.file);
        ASSERT_EQ(r.model.objectCount, 1) << c.name;
        EXPECT_EQ(r.model.objects[0].materialId, c.materialId) << c.name;
        EXPECT_EQ(r.model.objects[0].hasTexture, c.hasTexture) << c.name;
    }
}

TEST(Importer, OnlyTextureMapFileNamesAreTaken) {
    // Same inner chunk as in a texture map, so it is the enclosing kind that must keep the name
    // out. A MAP_FILENAME lying directly in the material block is accepted.
    Bytes bump = chunk(BUMP_MAP, {chunk(MAP_FILENAME, cstr("BUMP.BMP"))});
    Bytes opacity = chunk(OPACITY_MAP, {chunk(MAP_FILENAME, cstr("OPAC.BMP"))});
    // The overwriting case goes from a long name to a short one. Without a fresh terminator, B.BMP
    // written over LONGNAME.JPG would read as B.BMPAME.JPG.
    struct Case {
        const char* name;
        Bytes material;
        const char* textureFile;
    } cases[] = {
        {"bump and opacity only", materialChunk("M", {bump, opacity}), ""},
        {"texture map after a bump map", materialChunk("M", {bump, textureMap("TEX.JPG")}),
         "TEX.JPG"},
        {"file name directly in the block", materialChunk("M", {chunk(MAP_FILENAME, cstr("D.BMP"))}),
         "D.BMP"},
        {"a later file name overwrites",
         materialChunk("M", {textureMap("LONGNAME.JPG"), textureMap("B.BMP")}), "B.BMP"},
    };
    for (const Case& c : cases) {
        Imported r(fileOf({c.material}));
        ASSERT_EQ(r.model.materialCount, 1) << c.name;
        EXPECT_STREQ(r.model.materials[0].textureFile, c.textureFile) << c.name;
    }
}

TEST(Importer, DiffuseColourIsTheFirstColourSubChunk) {
    // Values that differ from the expected colours, so that a second colour chunk overwriting the
    // first would show up as 1, 2, 3.
    Bytes gammaCopy = chunk(LIN_COLOR_24, {u8(1), u8(2), u8(3)});
    // Float components are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.2 gives 51.
    // Values out of range are clamped, 2.0 to 255 and -1.0 to 0, and NaN becomes 0. An identifier
    // the reader does not know is taken as three bytes, and the rest of its body is skipped.
    struct Case {
        const char* name;
        Bytes diffuse;
        uint8_t r, g, b;
    } cases[] = {
        {"24-bit then its gamma copy",
         chunk(DIFFUSE_COLOR, {chunk(COLOR_24, {u8(90), u8(80), u8(70)}), gammaCopy}), 90, 80, 70},
        {"floats", chunk(DIFFUSE_COLOR, {chunk(COLOR_FLOAT, {f32(1.0f), f32(0.5f), f32(0.0f)})}),
         255, 128, 0},
        {"gamma floats out of range",
         chunk(DIFFUSE_COLOR, {chunk(LIN_COLOR_FLOAT, {f32(2.0f), f32(-1.0f), f32(NAN)})}), 255, 0,
         0},
        {"floats then 24-bit copy",
         chunk(DIFFUSE_COLOR, {chunk(COLOR_FLOAT, {f32(0.2f), f32(0.4f), f32(0.6f)}), gammaCopy}), 51,
         102, 153},
        {"unknown kind with a long body",
         chunk(DIFFUSE_COLOR, {chunk(0x0099, {u8(7), u8(8), u8(9), u32(0xFFFFFFFF)})}), 7, 8, 9},
    };
    for (const Case& c : cases) {
        Imported r(fileOf({materialChunk("M", {c.diffuse, textureMap("X.BMP")})}));
        ASSERT_EQ(r.model.materialCount, 1) << c.name;
        const MaterialInfo& m = r.model.materials[0];
        EXPECT_EQ(m.color[0], c.r) << c.name;
        EXPECT_EQ(m.color[1], c.g) << c.name;
        EXPECT_EQ(m.color[2], c.b) << c.name;
        EXPECT_STREQ(m.textureFile, "X.BMP") << c.name << ": the chunks after it are read";
    }
}

TEST(Importer, LightsAndCamerasAreObjectsWithoutLists) {
    // Neither object has a triangle mesh, so nothing sets its counts or arrays. The keyframer put
    // among them, 160 bytes of fives, has to be skipped without adding an object.
    Bytes light = chunk(NAMED_OBJECT, {cstr("Lamp"), chunk(LIGHT, repeated(f32(1), 3))});
    Bytes camera = chunk(NAMED_OBJECT, {cstr("Cam"), chunk(CAMERA, repeated(f32(2), 8))});
    Imported r(fileOf({light, camera, chunk(KEYFRAMER, repeated(u32(5), 40))}));
    ASSERT_EQ(r.model.objectCount, 2);
    for (const MeshObject& o : r.model.objects) {
        // Counts are not negative, so a sum of zero means that the three are zero.
        EXPECT_EQ(o.numVerts + o.numFaces + o.numTexVerts, 0) << o.name;
        EXPECT_EQ(o.verts, nullptr);
        EXPECT_EQ(o.faces, nullptr);
        EXPECT_EQ(o.texVerts, nullptr);
        // An object that was read has a normals array even with no vertices. That sets it apart
        // from an object skipped as not wanted, whose normals stay null.
        EXPECT_NE(o.normals, nullptr) << "an empty normals array";
        EXPECT_EQ(o.materialId, 0);
    }
    EXPECT_STREQ(r.model.objects[1].name, "Cam");
}

TEST(Importer, BytesAfterPrimaryAreNeverRead) {
    Bytes file = fileOf({triangleObject("Inside")});
    // PRIMARY's length was fixed before these bytes were added, so they lie beyond its end. Both
    // are chunks the reader would accept inside PRIMARY, which means that only the length keeps
    // them out.
    append(file, triangleObject("Outside"));
    append(file, chunk(EDITOR_DATA, {triangleObject("Outside too")}));
    Imported r(file);
    ASSERT_EQ(r.model.objectCount, 1);
    EXPECT_STREQ(r.model.objects[0].name, "Inside");
}

TEST(Importer, ListsMayComeInAnyOrder) {
    Bytes verts = vertexList(triangle);
    Bytes uvs = texCoordList({{0, 0}, {1, 0}, {0, 1}});
    Bytes faces = faceList({{0, 1, 2}});
    // In A the faces come before the vertices they refer to. Normals therefore cannot be made
    // while the face list is read; they have to wait until the object's lists are complete. B has
    // the faces last, for comparison.
    Imported r(fileOf({objectChunk("A", {faces, uvs, verts}), objectChunk("B", {uvs, verts, faces})}));
    ASSERT_EQ(r.model.objectCount, 2);
    for (const MeshObject& o : r.model.objects) {
        EXPECT_EQ(o.numVerts, 3) << o.name;
        EXPECT_EQ(o.numFaces, 1) << o.name;
        EXPECT_EQ(o.numTexVerts, 3) << o.name;
        EXPECT_EQ(o.normals[2].z, 1.0f) << o.name;
    }
}

TEST(Importer, SecondListOfAKindReplacesTheFirst) {
    // The lists differ in length from their replacements, so adding up would be noticed: 4
    // vertices instead of 3, 3 faces instead of 1, 3 texture coordinates instead of 2.
    Bytes twice = objectChunk("Twice", {vertexList({{9, 9, 9}}), faceList({{0, 0, 0}, {0, 0, 0}}),
                                        texCoordList({{5, 5}}), vertexList(triangle),
                                        faceList({{0, 1, 2}}), texCoordList({{1, 2}, {3, 4}})});
    // The same rule across two mesh chunks of one object: the second mesh does not start a new
    // object, it replaces the vertices of the first.
    Bytes meshTwice = chunk(NAMED_OBJECT, {cstr("Mesh twice"),
                                           chunk(TRIANGLE_MESH, {vertexList({{1, 1, 1}})}),
                                           chunk(TRIANGLE_MESH, {vertexList(triangle)})});
    Imported r(fileOf({twice, meshTwice}));
    ASSERT_EQ(r.model.objectCount, 2);
    const MeshObject& o = r.model.objects[0];
    EXPECT_EQ(o.numVerts, 3);
    EXPECT_EQ(o.verts[1].x, 1.0f);
    EXPECT_EQ(o.numFaces, 1);
    EXPECT_EQ(o.faces[0].vertexIndex[2], 2);
    EXPECT_EQ(o.numTexVerts, 2);
    EXPECT_EQ(o.texVerts[1].u, 3.0f);
    EXPECT_EQ(r.model.objects[1].numVerts, 3);
    EXPECT_EQ(r.model.objects[1].verts[2].y, 1.0f);
}

// ---- Files that are not models ----

TEST(Importer, MissingFileShowsOneErrorBox) {
    // The path is made up but no file is written there, and the folder around it does exist, so
    // what fails is the file itself.
    std::string path = tempPath("does-not-exist.3ds");
    Imported r;
    r.importPath(path);
    // One box and no more: after failing to open the file the import must not go on and complain
    // about its contents too.
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Unable to find the file: " + path + "!");
    EXPECT_EQ(r.boxes[0].caption, "Error");
    EXPECT_EQ(r.boxes[0].style, MB_OK);
    EXPECT_EQ(r.boxes[0].owner, nullptr);
    EXPECT_EQ(r.model.objectCount, 0);
    EXPECT_EQ(r.model.materialCount, 0);
}

TEST(Importer, FilesNotStartingWithPrimaryShowTheirBox) {
    // A chunk header takes 6 bytes, 2 of identifier and 4 of length. MMabc has the right
    // identifier but only 3 bytes of the length, so it is still refused. The last case is the
    // reverse, a complete chunk with the wrong identifier.
    const Bytes cases[] = {
        Bytes(), raw("M"), raw("MM"), raw("MM\x10"), raw("MMabc"),     // 0 to 5 bytes
        raw("BM6\x00\x00\x00\x00\x00"),                                // an image
        chunk(EDITOR_DATA, {triangleObject("NotInPrimary")}),
    };
    for (const Bytes& bytes : cases) {
        Imported r(bytes);
        ASSERT_EQ(r.boxes.size(), 1u) << bytes.size() << " bytes";
        // The path differs with every fixture, so the expected text is put together from the one
        // the import was given.
        EXPECT_EQ(r.boxes[0].text, "Unable to load PRIMARY chuck from file: " + r.path + "!");
        EXPECT_EQ(r.boxes[0].caption, "Error");
        EXPECT_EQ(r.boxes[0].style, MB_OK);
        EXPECT_EQ(r.model.objectCount, 0);
        EXPECT_TRUE(r.model.objects.empty());
    }
}

// The full message would have 25 characters of text, 400 of path and the exclamation mark, 426
// together. It is cut at 254, so the beginning stays and the mark is lost.
TEST(Importer, MessageOfALongPathIsCutToItsArea) {
    std::string name(400, 'p');
    Imported r;
    r.importPath(name);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text.size(), 254u);
    // 30 characters are the 25 before the path and the first 5 of the path.
    EXPECT_EQ(r.boxes[0].text.substr(0, 30), "Unable to find the file: ppppp");
}

// ---- Cut short ----

TEST(Importer, TruncatedFileKeepsWhatItHoldsWithNormals) {
    Bytes first = triangleObject("First");
    Bytes file = fileOf({first, triangleObject("Second")});
    // Second is the last thing in the file, so taking its size from the end gives the byte where
    // First ends.
    size_t firstEnds = file.size() - triangleObject("Second").size();
    // Three more bytes leave half a header of the second object. That must not count as an object,
    // and the lengths of PRIMARY and the editor data, now larger than what is there, must not
    // raise a box.
    Imported r(Bytes(file.begin(), file.begin() + firstEnds + 3));
    ASSERT_EQ(r.model.objectCount, 1);
    EXPECT_EQ(r.model.objects[0].numFaces, 1);
    ASSERT_NE(r.model.objects[0].normals, nullptr);
    EXPECT_EQ(r.model.objects[0].normals[0].z, 1.0f);
    EXPECT_TRUE(r.boxes.empty()) << boxTexts(r.boxes);
}

TEST(Importer, EveryPrefixOfAModelImportsSafely) {
    Bytes file = fileOf({materialChunk("M", {diffuse24(1, 2, 3), textureMap("T.JPG")}),
                         objectChunk("O", {vertexList(triangle), texCoordList({{0, 0}, {1, 1}, {0, 1}}),
                                           faceList({{0, 1, 2}}, {faceMaterial("M", {0})})})});
    int previousObjects = 0;
    // Starts at 6, the size of the PRIMARY header; a shorter prefix is refused with a box, as
    // tested above.
    for (size_t cut = 6; cut <= file.size(); ++cut) {
        Imported r(Bytes(file.begin(), file.begin() + cut));
        // One more byte can never lose an object that a shorter prefix already gave.
        EXPECT_GE(r.model.objectCount, previousObjects) << "cut at " << cut;
        previousObjects = r.model.objectCount;
        for (const MeshObject& o : r.model.objects) {
            EXPECT_NE(o.normals, nullptr) << "cut at " << cut;
            // The fixture's corners are 0, 1 and 2, and bytes cut off count as zero. A larger
            // index would mean that a corner was read from memory the file never filled.
            for (int i = 0; i < o.numFaces; ++i)
                for (int32_t index : o.faces[i].vertexIndex) EXPECT_LE(index, 2);
        }
    }
    EXPECT_EQ(previousObjects, 1);
}

TEST(Importer, ListsShorterThanTheirCountsAreZeroFilled) {
    // Three vertices need 36 bytes and the chunk has 12; four texture coordinates need 32 and the
    // next chunk has 4. The counts stay as claimed and the entries without data are zero.
    Bytes verts = chunk(VERTEX_LIST, {u16(3), f32(7), f32(8), f32(9)});
    Bytes uvs = chunk(TEXCOORD_LIST, {u16(4), f32(0.25f)});
    Imported r(fileOf({objectChunk("Short", {verts, uvs}), triangleObject("Next")}));
    ASSERT_EQ(r.model.objectCount, 2);
    const MeshObject& o = r.model.objects[0];
    ASSERT_EQ(o.numVerts, 3);
    EXPECT_EQ(o.verts[0].z, 9.0f);
    EXPECT_EQ(o.verts[2].z, 0.0f);
    ASSERT_EQ(o.numTexVerts, 4);
    EXPECT_EQ(o.texVerts[0].u, 0.25f);
    EXPECT_EQ(o.texVerts[3].v, 0.0f);
    // The missing data must not be taken from the chunks that follow, or this object would be
    // damaged.
    EXPECT_STREQ(r.model.objects[1].name, "Next");
}

// Face records of every count around the reader's groups of four, with corners above 32767
// and flags set, each corner as the file has it and nothing of the flags.
TEST(Importer, FaceRecordsBecomeTheirCorners) {
    // Counts 0 to 9 cover no group, one and two full groups of four, and a remainder of one, two
    // and three faces after them.
    for (uint16_t count = 0; count <= 9; ++count) {
        Bytes records = u16(count);
        for (uint16_t j = 0; j < count; ++j)
            append(records, join({u16(uint16_t(65535 - j)), u16(uint16_t(32768 + j)),
                                  u16(uint16_t(j * 3)), u16(0xFFFF)}));
        // The object has three vertices, so nearly all of these corners point outside it. They are
        // kept as they are, and making the normals has to cope with them.
        Bytes mesh = objectChunk("Faces", {vertexList(triangle), chunk(FACE_LIST, records)});
        Imported r(fileOf({mesh}));
        ASSERT_EQ(r.model.objectCount, 1);
        const MeshObject& o = r.model.objects[0];
        ASSERT_EQ(o.numFaces, count);
        for (int j = 0; j < count; ++j) {
            // Corners are unsigned 16-bit values widened to 32 bits. Read as signed, 65535 would
            // turn into -1.
            EXPECT_EQ(o.faces[j].vertexIndex[0], 65535 - j) << count << " faces, face " << j;
            EXPECT_EQ(o.faces[j].vertexIndex[1], 32768 + j) << count << " faces, face " << j;
            EXPECT_EQ(o.faces[j].vertexIndex[2], j * 3) << count << " faces, face " << j;
        }
    }
}

// A file that ends inside its face list: the record cut short keeps the bytes it has, the
// faces after it are zero.
TEST(Importer, FaceListCutShortKeepsItsBytesAndZeroFillsTheRest) {
    // Six faces are claimed, and 19 bytes of records follow: two whole records of 8 and 3 bytes of
    // a third. The face list handler reads past its chunk's length when the count asks for it, so
    // this has to be the very end of the file for the data to run out.
    Bytes records = u16(6);
    for (uint16_t j = 0; j < 2; ++j) append(records, join({u16(1), u16(2), u16(3), u16(0)}));
    append(records, join({u16(7), u8(8)}));  // a, then half of b
    Bytes file = fileOf({objectChunk("Cut", {vertexList(triangle), chunk(FACE_LIST, records)})});
    Imported r(file);
    ASSERT_EQ(r.model.objectCount, 1);
    const MeshObject& o = r.model.objects[0];
    ASSERT_EQ(o.numFaces, 6);
    EXPECT_EQ(o.faces[1].vertexIndex[2], 3);
    EXPECT_EQ(o.faces[2].vertexIndex[0], 7);
    // The low byte comes first in the file. Here it is 8 and the missing high byte counts as 0,
    // which makes the corner 8.
    EXPECT_EQ(o.faces[2].vertexIndex[1], 8);
    EXPECT_EQ(o.faces[2].vertexIndex[2], 0);
    for (int j = 3; j < 6; ++j)
        for (int32_t corner : o.faces[j].vertexIndex) EXPECT_EQ(corner, 0) << "face " << j;
    ASSERT_NE(o.normals, nullptr);
}

// ---- Larger than their areas ----

TEST(Importer, LongNamesAreCutTo254AndTheRestConsumed) {
    // The texture file name is longer still, 304 characters, and its extension falls away with the
    // cut. The colour after both names is read correctly only if the characters that did not fit
    // were consumed.
    std::string longName(300, 'n');
    std::string cut(254, 'n');
    Bytes file = fileOf({
        chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr(longName)),
                               chunk(MAP_FILENAME, cstr(longName + ".jpg")), diffuse24(4, 5, 6)}),
        objectChunk("", {}),
        chunk(NAMED_OBJECT, {cstr(longName), chunk(TRIANGLE_MESH, {vertexList(triangle),
                              faceList({{0, 1, 2}}, {faceMaterial(longName, {0})})})}),
        triangleObject("After"),
    });
    Imported r(file);
    ASSERT_EQ(r.model.materialCount, 1);
    EXPECT_EQ(std::string(r.model.materials[0].name), cut);
    EXPECT_EQ(std::string(r.model.materials[0].textureFile), cut);
    EXPECT_EQ(r.model.materials[0].color[2], 6);
    // The unnamed object counts as well and takes index 0, so the long name is at index 1.
    ASSERT_EQ(r.model.objectCount, 3);
    EXPECT_EQ(std::string(r.model.objects[1].name), cut);
    EXPECT_EQ(r.model.objects[1].numFaces, 1);
    // Had the lookup failed the id would be -1, since a material exists; 0 is a real match here.
    EXPECT_EQ(r.model.objects[1].materialId, 0) << "cut names still match";
    EXPECT_STREQ(r.model.objects[2].name, "After");
}

TEST(Importer, BodiesLargerThanTheirAreasAreConsumedInPieces) {
    // The filler bytes are far from any valid header. A reader that stopped short of the end of
    // such a body would take them for chunks and not find the objects behind it.
    Bytes bigSkip = chunk(KEYFRAMER, Bytes(450001, 0xAB));
    // One vertex uses 12 bytes after the count; the 250,000 bytes behind it belong to the chunk
    // and have to be skipped, not read as more vertices.
    Bytes longVerts = chunk(VERTEX_LIST, {u16(1), f32(1), f32(2), f32(3), Bytes(250000, 0x11)});
    Bytes longUvs = chunk(TEXCOORD_LIST, {u16(1), f32(4), f32(5), Bytes(9, 0x22)});
    Imported r(fileOf({bigSkip, objectChunk("Long", {longVerts, longUvs, faceList({{0, 0, 0}})}),
                       triangleObject("After")}));
    ASSERT_EQ(r.model.objectCount, 2);
    const MeshObject& o = r.model.objects[0];
    EXPECT_EQ(o.numVerts, 1);
    EXPECT_EQ(o.verts[0].z, 3.0f);
    EXPECT_EQ(o.texVerts[0].v, 5.0f);
    EXPECT_EQ(o.numFaces, 1);
    EXPECT_STREQ(r.model.objects[1].name, "After");
}

// Length 8 covers the header and the count. Reading two faces takes the handler 16 bytes beyond
// that, so what is left of the chunk would be negative. It must count as nothing left; taken as an
// unsigned number it would be a huge skip.
TEST(Importer, ChunkShorterThanWhatItsHandlerReadCountsAsFinished) {
    // The face list's length counts only its count; the handler reads both faces anyway.
    Bytes faces = chunkWithLength(FACE_LIST, 8, join({u16(2), u16(0), u16(1), u16(2), u16(0),
                                                       u16(2), u16(1), u16(0), u16(0)}));
    // A length of 2 is less than the header's own 6 bytes. The header has been read by then, so
    // the chunk is over, and the reader must neither step back nor stop moving forward.
    Bytes tinyLength = chunkWithLength(0x5555, 2, Bytes());
    Imported r(fileOf({objectChunk("Short lengths", {vertexList(triangle), faces, tinyLength}),
                       triangleObject("After")}));
    ASSERT_EQ(r.model.objectCount, 2);
    EXPECT_EQ(r.model.objects[0].numFaces, 2);
    EXPECT_EQ(r.model.objects[0].faces[1].vertexIndex[0], 2);
    EXPECT_STREQ(r.model.objects[1].name, "After");
}

// ---- Hostile ----

TEST(Importer, DeepNestingIsSkippedBelowTheLevelLimit) {
    // 20,000 levels cost the file just 120,000 bytes of headers, but a reader that called itself
    // for each of them would need as many stack frames.
    const int depth = 20000;
    struct Case {
        const char* name;
        uint16_t id;
        bool inObject;
        bool inMaterial;
    } cases[] = {{"triangle meshes", TRIANGLE_MESH, true, false},
                 {"editor data", EDITOR_DATA, false, false},
                 {"texture maps", TEXTURE_MAP, false, true}};
    for (const Case& c : cases) {
        // What lies at the bottom is something the reader would take if it got there, so its
        // absence shows that the nest was left alone.
        Bytes inner = c.inMaterial ? chunk(MAP_FILENAME, cstr("DEEP.BMP")) : triangleObject("Deep");
        if (c.inObject) inner = vertexList(triangle);
        inner = nestedChunks(c.id, depth, inner);
        Bytes file;
        // In each case an ordinary object follows the nest. Finding it proves that the levels
        // below the limit were skipped by length as a whole and that the reader is back in step.
        if (c.inObject) file = fileOf({chunk(NAMED_OBJECT, {cstr("Nest"), inner}), triangleObject("After")});
        else if (c.inMaterial) file = fileOf({materialChunk("Nest", {inner}), triangleObject("After")});
        else file = chunk(PRIMARY, {inner, editorChunk({triangleObject("After")})});
        Imported r(file);
        ASSERT_FALSE(r.model.objects.empty()) << c.name;
        EXPECT_STREQ(r.model.objects.back().name, "After") << c.name;
        if (c.inObject) {
            // The object itself is kept with its name; just the vertex list at the bottom of its
            // nest is out of reach.
            EXPECT_EQ(r.model.objects[0].numVerts, 0) << c.name;
        }
        if (c.inMaterial) {
            EXPECT_STREQ(r.model.materials[0].textureFile, "") << c.name;
        }
    }
}

TEST(Importer, ShallowNestingWithinTheLimitIsRead) {
    Bytes inner = vertexList(triangle);
    // With PRIMARY, the editor data and the object around them, the vertex list sits inside 23
    // chunks. The level limit has to leave room for that.
    for (int i = 0; i < 20; ++i) inner = chunk(TRIANGLE_MESH, inner);
    Imported r(fileOf({chunk(NAMED_OBJECT, {cstr("Nest"), inner})}));
    ASSERT_EQ(r.model.objectCount, 1);
    EXPECT_EQ(r.model.objects[0].numVerts, 3);
}

// Lists that ask for 65,535 entries with no data: the import stops before the arrays pass
// 64 MB (the file is tiny, so 64 times its size is less).
TEST(Importer, ArraysStopBeforeTheirLimit) {
    // The lengths are honest, 6 of header and 2 of count; it is the counts that lie. The face
    // count is 0 because a face list reads 8 bytes a face from whatever follows and would eat the
    // next objects. One object asks for 65535 * 24 bytes of vertices and normals and 65535 * 8 of
    // texture coordinates, 2,097,120 in all.
    Bytes hungry = objectChunk("Hungry", {chunkWithLength(VERTEX_LIST, 8, u16(65535)),
                                          chunkWithLength(FACE_LIST, 8, u16(0)),
                                          chunkWithLength(TEXCOORD_LIST, 8, u16(65535))});
    Bytes editor = chunk(MESH_VERSION, u32(3));
    // 200 such objects would need about 400 MB, while 64 MB holds some 32 of them. The bounds of
    // 10 and 200 below leave plenty of room on both sides.
    for (int i = 0; i < 200; ++i) append(editor, hungry);
    Imported r(chunk(PRIMARY, {chunk(EDITOR_DATA, editor)}));
    uint64_t bytes = 0;
    // 24 bytes a vertex are its position and its normal, 12 a face are three 32-bit corners, 8 a
    // texture coordinate are two floats.
    for (const MeshObject& o : r.model.objects)
        bytes += uint64_t(o.numVerts) * 24 + uint64_t(o.numFaces) * 12 + uint64_t(o.numTexVerts) * 8;
    EXPECT_GT(r.model.objectCount, 10);
    EXPECT_LT(r.model.objectCount, 200);
    EXPECT_LE(bytes, 64u << 20);
    // The object in which the import stopped gets its normals too.
    for (const MeshObject& o : r.model.objects) EXPECT_NE(o.normals, nullptr);
}

// ---- Objects handed over as they are read ----

struct HandedOver {
    // A copy of what the callback saw, because the object's arrays may be gone right after the
    // call.
    std::string name;
    // The counts at the moment of the call, with the object handed over already included, so the
    // first object sees 1.
    int32_t objectsSoFar;
    int32_t materialsSoFar;
    int32_t faces;
    float firstNormalZ;  // NaN: no vertices
};

// Imports the file quietly, releasing each object's arrays as soon as it is handed over; or,
// unless keepsObjects, leaving the release and the object to the importer.
std::vector<HandedOver> handOverAndRelease(const Bytes& bytes, ModelData& model,
                                           std::vector<scripted::Box>& boxes,
                                           bool keepsObjects = true) {
    std::string path = tempPath("handed.3ds");
    EXPECT_TRUE(writeFile(path, bytes));
    std::vector<HandedOver> seen;
    scripted::reset();
    ModelImporter importer;
    importer.quiet = true;
    importer.keepsObjects = keepsObjects;
    // Called by the importer once for each object it has read. With keepsObjects the callback
    // frees the arrays itself; without, it must leave them alone, as the importer releases them
    // afterwards.
    importer.objectRead = [&seen, keepsObjects](ModelData& whole, MeshObject& object) {
        // Holds in both modes: even an object about to be dropped is the last element of the
        // model's list during the call.
        EXPECT_EQ(&object, &whole.objects.back());
        seen.push_back({object.name, whole.objectCount, whole.materialCount, object.numFaces,
                        object.normals && object.numVerts > 0 ? object.normals[0].z : NAN});
        // Has to come after the entry is recorded, since that reads the first normal from the
        // arrays released here.
        if (keepsObjects) releaseObjectArrays(object);
    };
    importer.import(model, path.c_str());
    boxes = scripted::boxes();
    std::remove(path.c_str());
    return seen;
}

TEST(Importer, HandsOverEachObjectWhenReadWithItsNormals) {
    Bytes second = triangleObject("Second", {faceMaterial("late", {0})});
    // Version 4 makes an ordinary import show its warning, which is what gives the quiet import
    // something to suppress.
    Bytes file = chunk(PRIMARY, {chunk(FILE_VERSION, u32(4)),
                                 editorChunk({materialChunk("early"), triangleObject("First"),
                                              materialChunk("late"), second,
                                              objectChunk("Lamp", {})})});
    // The same file imported the usual way is the reference for both runs below.
    Imported whole(file);
    ASSERT_EQ(whole.boxes.size(), 1u) << "the version warning, when not quiet";
    ModelData model;
    std::vector<scripted::Box> boxes;
    std::vector<HandedOver> seen = handOverAndRelease(file, model, boxes);
    EXPECT_TRUE(boxes.empty()) << boxTexts(boxes);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "First");
    EXPECT_EQ(seen[0].objectsSoFar, 1);
    // The material called late stands between the two objects, so First is handed over with one
    // material known and Second with two. This shows that objects are handed over during the
    // reading and not at its end.
    EXPECT_EQ(seen[0].materialsSoFar, 1);
    EXPECT_EQ(seen[0].firstNormalZ, 1.0f);
    EXPECT_EQ(seen[1].name, "Second");
    EXPECT_EQ(seen[1].materialsSoFar, 2);
    EXPECT_EQ(seen[1].faces, 1);
    EXPECT_EQ(seen[1].firstNormalZ, 1.0f);
    // An object with an empty mesh is handed over like the others.
    EXPECT_EQ(seen[2].name, "Lamp");
    EXPECT_EQ(seen[2].faces, 0);
    // Besides the released arrays, the import is the same.
    ASSERT_EQ(model.objectCount, whole.model.objectCount);
    EXPECT_EQ(model.materialCount, whole.model.materialCount);
    for (int32_t i = 0; i < model.objectCount; ++i) {
        // Releasing frees the arrays but leaves the counts, so these still match while the
        // pointers are null.
        const MeshObject &released = model.objects[i], &kept = whole.model.objects[i];
        EXPECT_STREQ(released.name, kept.name);
        EXPECT_EQ(released.numVerts, kept.numVerts);
        EXPECT_EQ(released.numFaces, kept.numFaces);
        EXPECT_EQ(released.materialId, kept.materialId);
        EXPECT_EQ(released.materialGroups.size(), kept.materialGroups.size());
        EXPECT_EQ(released.verts, nullptr);
    }
    // Dropped: the same objects handed over, counted and none kept; the materials as ever.
    ModelData dropped;
    std::vector<HandedOver> seenDropped = handOverAndRelease(file, dropped, boxes, false);
    ASSERT_EQ(seenDropped.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seenDropped[i].name, seen[i].name);
        EXPECT_EQ(seenDropped[i].objectsSoFar, seen[i].objectsSoFar);
        EXPECT_EQ(seenDropped[i].faces, seen[i].faces);
        // Lamp has no vertices and so a NaN here. NaN is not equal to itself, so the two runs are
        // first compared for having one, and for their values only when they do not.
        EXPECT_EQ(std::isnan(seenDropped[i].firstNormalZ), std::isnan(seen[i].firstNormalZ));
        if (!std::isnan(seen[i].firstNormalZ)) {
            EXPECT_EQ(seenDropped[i].firstNormalZ, seen[i].firstNormalZ);
        }
    }
    // The count goes on although the list stays empty, so it cannot be used as the size of the
    // list in this mode.
    EXPECT_EQ(dropped.objectCount, 3);
    EXPECT_TRUE(dropped.objects.empty());
    ASSERT_EQ(dropped.materials.size(), whole.model.materials.size());
    EXPECT_STREQ(dropped.materials[1].name, "late");
}

// Arrays released as their objects are handed over still count against the limit: the
// import stops where it stops when they are kept, and the object it stops in is handed over.
TEST(Importer, ReleasedArraysStillCountAgainstTheLimit) {
    // No face list this time; vertices, normals and texture coordinates alone come to 2,097,120
    // bytes an object.
    Bytes hungry = objectChunk("Hungry", {chunkWithLength(VERTEX_LIST, 8, u16(65535)),
                                          chunkWithLength(TEXCOORD_LIST, 8, u16(65535))});
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (int i = 0; i < 200; ++i) append(editor, hungry);
    Bytes file = chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
    // Keeps its arrays, and so gives the number of objects at which the limit stops an import.
    Imported whole(file);
    ModelData model;
    std::vector<scripted::Box> boxes;
    std::vector<HandedOver> seen = handOverAndRelease(file, model, boxes);
    EXPECT_LT(whole.model.objectCount, 200);
    // If released arrays were taken off the total, this import would never reach the limit and
    // would read all 200 objects.
    EXPECT_EQ(model.objectCount, whole.model.objectCount);
    // One call for each object counted, including the last, whose lists the limit may have cut
    // off.
    EXPECT_EQ(int32_t(seen.size()), whole.model.objectCount);
    ModelData dropped;
    EXPECT_EQ(handOverAndRelease(file, dropped, boxes, false).size(), seen.size())
        << "objects dropped after they are handed over count too";
}

// ---- Objects skipped by their index ----

// Imports the file quietly, reading only the objects wanted; the indices of those handed over.
std::vector<int32_t> importWanted(const Bytes& bytes, ModelData& model, ModelImporter& importer,
                                  std::function<bool(int32_t)> wanted) {
    std::string path = tempPath("wanted.3ds");
    EXPECT_TRUE(writeFile(path, bytes));
    std::vector<int32_t> handedOver;
    // The importer comes from the caller, so that its arraysTooLarge flag can be looked at after
    // the import.
    importer.quiet = true;
    // An empty function is allowed and means that the objects are all read.
    importer.objectWanted = std::move(wanted);
    importer.objectRead = [&handedOver](ModelData& whole, MeshObject&) {
        // The count already includes the object being handed over, so its index is one less.
        handedOver.push_back(whole.objectCount - 1);
    };
    // Nothing is released here: the arrays of the objects read stay in the model, and the caller
    // has to free them with releaseModelData.
    importer.import(model, path.c_str());
    std::remove(path.c_str());
    return handedOver;
}

// An object not wanted keeps its name and place and nothing else; the objects and materials
// after it are read as they are when every object is read.
TEST(Importer, ObjectsNotWantedAreSkippedAndTheRestReadAsAlways) {
    // The fourth vertex is lifted to z = 1, so the second face leans: its edges give the cross
    // product (-2, -2, 4). Its normals then have an x part, which makes comparing x below more
    // than comparing zeros. The material is given to face 1 alone, so the group's face list is
    // worth comparing too.
    Bytes middle = objectChunk("Middle", {vertexList({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}}),
                                          faceList({{0, 1, 2}, {1, 3, 2}}, {faceMaterial("late", {1})})});
    Bytes file = fileOf({materialChunk("early"), triangleObject("First", {faceMaterial("early", {0})}),
                         materialChunk("late"), middle, triangleObject("Last")});
    Imported whole(file);
    ModelData model;
    ModelImporter importer;
    // Wants the middle one of three. The index counts objects in file order, skipped ones
    // included, so an object is skipped on either side of it.
    std::vector<int32_t> handedOver =
        importWanted(file, model, importer, [](int32_t index) { return index == 1; });
    EXPECT_EQ(handedOver, std::vector<int32_t>{1});
    ASSERT_EQ(model.objectCount, 3);
    ASSERT_EQ(model.materialCount, whole.model.materialCount);
    // First names a material of its own, yet its groups must be empty: skipping leaves out the
    // face materials together with the arrays.
    for (int32_t i : {0, 2}) {
        const MeshObject& skipped = model.objects[size_t(i)];
        EXPECT_STREQ(skipped.name, whole.model.objects[size_t(i)].name);
        EXPECT_EQ(skipped.verts, nullptr);
        EXPECT_EQ(skipped.faces, nullptr);
        EXPECT_EQ(skipped.normals, nullptr);
        EXPECT_TRUE(skipped.materialGroups.empty());
    }
    // The object read alone must equal the one from the full import, down to the material id. That
    // id is 1, as materials are read whether or not the objects around them are.
    const MeshObject &read = model.objects[1], &kept = whole.model.objects[1];
    ASSERT_EQ(read.numVerts, kept.numVerts);
    ASSERT_EQ(read.numFaces, kept.numFaces);
    ASSERT_NE(read.normals, nullptr);
    for (int32_t v = 0; v < read.numVerts; ++v) {
        EXPECT_EQ(read.verts[v].z, kept.verts[v].z);
        EXPECT_EQ(read.normals[v].x, kept.normals[v].x);
        EXPECT_EQ(read.normals[v].z, kept.normals[v].z);
    }
    ASSERT_EQ(read.materialGroups.size(), 1u);
    EXPECT_EQ(read.materialGroups[0].materialId, kept.materialGroups[0].materialId);
    EXPECT_EQ(read.materialGroups[0].faces, kept.materialGroups[0].faces);
    // Two small objects skipped and one read come nowhere near the limit, so a true here would
    // mean that skipping was mistaken for stopping.
    EXPECT_FALSE(importer.arraysTooLarge);
    releaseModelData(model);
}

// The flag says whether the model ends where its arrays would have passed their limit.
TEST(Importer, TellsWhenTheArraysReachedTheirLimit) {
    // 65535 vertices with their normals take 1,572,840 bytes. Two objects stay near 3 MB; 200
    // would need over 300 MB and pass the 64 MB limit after about 42.
    Bytes hungry = objectChunk("Hungry", {chunkWithLength(VERTEX_LIST, 8, u16(65535))});
    for (bool tooLarge : {false, true}) {
        Bytes editor = chunk(MESH_VERSION, u32(3));
        for (int i = 0; i < (tooLarge ? 200 : 2); ++i) append(editor, hungry);
        ModelData model;
        // Made anew on each pass, so the flag is never left over from the other file.
        ModelImporter importer;
        importWanted(chunk(PRIMARY, {chunk(EDITOR_DATA, editor)}), model, importer, nullptr);
        EXPECT_EQ(importer.arraysTooLarge, tooLarge);
        releaseModelData(model);
    }
}

}  // namespace
