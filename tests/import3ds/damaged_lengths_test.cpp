// Files opened by name are read for what they hold: a chunk whose length claims more than its
// parent holds ends at its parent's end, so that one damaged length at any level (material,
// object, face list) leaves the chunks after it as an undamaged file gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "tests/import3ds/import_helpers.h"
#include "tests/support/tds_writer.h"

using namespace tds;

namespace {

// Which chunk of the fixture claims more than its parent holds.
enum class Damage { None, MaterialName, VertexList, FaceMaterial };

// A chunk of the given body whose length claims a megabyte more when damaged.
Bytes partOf(uint16_t id, const Bytes& body, bool damaged) {
    uint32_t length = uint32_t(body.size() + 6) + (damaged ? 0x100000u : 0u);
    return chunkWithLength(id, length, body);
}

const std::vector<Point> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// PRIMARY { version, KEYFRAMER { a part }, EDITOR { version, material "red", object "first",
// object "neighbour" } }. (The keyframer is skipped whole by its own length, whatever its parts
// claim.)
Bytes fixture(Damage damage) {
    Bytes material = chunk(MATERIAL_BLOCK, join({partOf(MATERIAL_NAME, cstr("red"),
                                                       damage == Damage::MaterialName),
                                                diffuse24(200, 0, 0)}));
    Bytes faces = join({u16(1), u16(0), u16(1), u16(2), u16(0)});
    Bytes groups = join({cstr("red"), u16(1), u16(0)});
    Bytes faceList = chunk(FACE_LIST, join({faces, partOf(FACE_MATERIAL, groups,
                                                           damage == Damage::FaceMaterial)}));
    Bytes points = u16(3);
    for (const Point& p : triangle) append(points, join({f32(p[0]), f32(p[1]), f32(p[2])}));
    Bytes mesh = chunk(TRIANGLE_MESH,
                       join({partOf(VERTEX_LIST, points, damage == Damage::VertexList), faceList}));
    Bytes first = chunk(NAMED_OBJECT, join({cstr("first"), mesh}));
    Bytes neighbour = chunk(NAMED_OBJECT, join({cstr("neighbour"), mesh}));
    if (damage == Damage::VertexList || damage == Damage::FaceMaterial) {
        // The neighbour stays undamaged: only the first object's chunk lies.
        Bytes cleanMesh = chunk(TRIANGLE_MESH,
                                join({chunk(VERTEX_LIST, points),
                                      chunk(FACE_LIST, join({faces, chunk(FACE_MATERIAL, groups)}))}));
        neighbour = chunk(NAMED_OBJECT, join({cstr("neighbour"), cleanMesh}));
    }
    Bytes keyframer = chunk(KEYFRAMER, chunk(0xB00A, u32(5)));
    Bytes editor = chunk(EDITOR_DATA, join({chunk(MESH_VERSION, u32(3)), material, first, neighbour}));
    return chunk(PRIMARY, join({chunk(FILE_VERSION, u32(3)), keyframer, editor}));
}

struct Reading {
    ModelData model;
    ~Reading() { releaseModelData(model); }
};

void importFixture(Damage damage, bool endWithParent, Reading& reading) {
    std::string path = tempPath("damaged.3ds");
    ASSERT_TRUE(writeFile(path, fixture(damage)));
    ModelImporter importer;
    importer.messageBoxes = false;
    importer.quiet = true;
    importer.chunksEndWithTheirParent = endWithParent;
    importer.import(reading.model, path.c_str());
}

const MeshObject* objectNamed(const ModelData& model, const char* name) {
    for (const MeshObject& object : model.objects)
        if (std::strcmp(object.name, name) == 0) return &object;
    return nullptr;
}

struct DamageCase {
    const char* name;
    Damage damage;
};

class DamagedLength : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLength, LeavesTheChunksAfterItAsAnUndamagedFileGivesThem) {
    Reading undamaged, damaged;
    importFixture(Damage::None, true, undamaged);
    importFixture(GetParam().damage, true, damaged);
    const MeshObject* expected = objectNamed(undamaged.model, "neighbour");
    const MeshObject* neighbour = objectNamed(damaged.model, "neighbour");
    ASSERT_NE(nullptr, expected);
    ASSERT_NE(nullptr, neighbour) << "the object after the damaged chunk is lost";
    ASSERT_EQ(expected->numVerts, neighbour->numVerts);
    ASSERT_EQ(expected->numFaces, neighbour->numFaces);
    for (int32_t i = 0; i < neighbour->numVerts; ++i) {
        EXPECT_EQ(expected->verts[i].x, neighbour->verts[i].x) << i;
        EXPECT_EQ(expected->verts[i].y, neighbour->verts[i].y) << i;
        EXPECT_EQ(expected->verts[i].z, neighbour->verts[i].z) << i;
    }
    for (int32_t i = 0; i < neighbour->numFaces; ++i)
        for (int corner = 0; corner < 3; ++corner)
            EXPECT_EQ(expected->faces[i].vertexIndex[corner], neighbour->faces[i].vertexIndex[corner]);
    ASSERT_EQ(expected->materialGroups.size(), neighbour->materialGroups.size());
    EXPECT_EQ(expected->materialId, neighbour->materialId);
    ASSERT_EQ(1, damaged.model.materialCount);
    EXPECT_STREQ("red", damaged.model.materials[0].name);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DamagedLength,
    ::testing::Values(DamageCase{"Material", Damage::MaterialName},
                      DamageCase{"Object", Damage::VertexList},
                      DamageCase{"FaceList", Damage::FaceMaterial}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// The demo keeps its rule: a chunk that claims more runs on into what follows its parent, and
// the neighbour is taken for part of it.
TEST(DamagedLengthInTheDemo, RunsOnPastItsParent) {
    for (Damage damage : {Damage::MaterialName, Damage::VertexList}) {
        Reading damaged;
        importFixture(damage, false, damaged);
        EXPECT_EQ(nullptr, objectNamed(damaged.model, "neighbour")) << int(damage);
    }
}

}  // namespace
