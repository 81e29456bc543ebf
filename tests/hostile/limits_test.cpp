// Limits that keep a hostile .3ds file from costing the user: the arrays of one import stay
// under 64 times the file's size or 64 MB, whichever is larger, however much the file asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "import3ds/importer.h"
#include "tests/hostile/hostile_support.h"

using namespace tds;

namespace {

const uint64_t megabyte = 1 << 20;

// objects tiny objects, each claiming 65,535 vertices (and as many texture coordinates when
// asked) with no data behind the counts, each followed by padding bytes in a chunk the reader
// skips. (A face list claiming as many faces reads its 8 bytes a face from whatever follows,
// as the format's face list does, and so eats the objects after it.)
Bytes greedyObjects(int objects, size_t padding, bool texCoords) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (int i = 0; i < objects; ++i) {
        Bytes mesh = chunk(VERTEX_LIST, u16(65535));
        if (texCoords) append(mesh, chunk(TEXCOORD_LIST, u16(65535)));
        append(editor, chunk(NAMED_OBJECT, {cstr("o"), chunk(TRIANGLE_MESH, mesh)}));
        if (padding) append(editor, chunk(0x1234, Bytes(padding, 0)));
    }
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
}

struct LimitCase {
    const char* name;
    int objects;
    size_t padding;
    bool texCoords;
};

class ArrayLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ArrayLimit, StopsTheImportBeforeTheArraysPassIt) {
    const LimitCase& c = GetParam();
    Bytes file = greedyObjects(c.objects, c.padding, c.texCoords);
    uint64_t limit = std::max<uint64_t>(64 * file.size(), 64 * megabyte);
    hostile::LoadedModel loaded(file);
    const ModelData& data = loaded.data();
    EXPECT_TRUE(loaded.boxes.empty());
    uint64_t bytes = hostile::arrayBytes(data);
    EXPECT_LE(bytes, limit);
    // The import stopped at the limit, not long before it: one more object would not fit.
    uint64_t oneObject = sizeof(MeshObject) + 65535 * (2 * sizeof(Vec3) +
                         (c.texCoords ? sizeof(Vec2) : 0));
    EXPECT_GT(bytes + oneObject, limit);
    EXPECT_LT(data.objectCount, c.objects);
    EXPECT_EQ(data.objectCount, int32_t(data.objects.size()));
    // What was read before the stop is kept, with its normals.
    ASSERT_GT(data.objectCount, 0);
    EXPECT_EQ(data.objects[0].numVerts, 65535);
    EXPECT_TRUE(data.objects[0].normals != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ArrayLimit,
    ::testing::Values(LimitCase{"TenThousandTinyObjects", 10000, 0, false},
                      LimitCase{"TenThousandObjectsWithTexCoords", 10000, 0, true},
                      // 2 MB of file: the limit is then 64 times its size, above 64 MB.
                      LimitCase{"TenThousandPaddedObjects", 10000, 200, false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace
