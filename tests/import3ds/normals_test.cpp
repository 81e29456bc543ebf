// The linear vertex-normal pass against the direct scan of every face for every vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "import3ds/normals.h"
#include "tests/import3ds/import_helpers.h"
#include "tests/import3ds/reference_normals.h"
#include "tests/support/tds_writer.h"

namespace {

struct TestMesh {
    std::string name;
    std::vector<Vec3> verts;
    std::vector<Face> faces;
    // When set, the faces are kept but no vertices: modelOf leaves the array unset with a count of
    // 0, and fileOf writes no vertex list chunk.
    bool noVertexList = false;
};

Face face(int32_t a, int32_t b, int32_t c) { return Face{{a, b, c}}; }

// A ModelData with one object holding copies of the arrays; released by the caller.
ModelData modelOf(const TestMesh& mesh) {
    ModelData model;
    MeshObject object;
    object.numVerts = int32_t(mesh.verts.size());
    object.numFaces = int32_t(mesh.faces.size());
    if (!mesh.noVertexList) {
        // Filled by copy, so each model owns its arrays and two models of one mesh can be released
        // separately.
        object.verts = new Vec3[mesh.verts.size()];
        std::copy(mesh.verts.begin(), mesh.verts.end(), object.verts);
    } else {
        object.numVerts = 0;
    }
    object.faces = new Face[mesh.faces.size()];
    std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
    model.objects.push_back(object);
    // The reference pass loops up to this count, not to the vector's size, so it has to follow
    // each push_back.
    model.objectCount = 1;
    return model;
}

// Shows what == would hide: 0.0 and -0.0 are equal as floats but differ in their bits. Copying the
// bytes is the defined way to read them; a pointer cast would break the aliasing rules.
uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// The mesh as a .3ds file of one object, for the importer's own way to the normals.
tds::Bytes fileOf(const TestMesh& mesh) {
    std::vector<tds::Point> points;
    for (const Vec3& v : mesh.verts) points.push_back({v.x, v.y, v.z});
    std::vector<tds::Triangle> triangles;
    // Indices are cut to 16 bits here, so 65536 would turn into 0; expectSameNormals calls this
    // only for indices from 0 to 65535.
    for (const Face& f : mesh.faces)
        triangles.push_back({uint16_t(f.vertexIndex[0]), uint16_t(f.vertexIndex[1]),
                             uint16_t(f.vertexIndex[2])});
    tds::Bytes meshParts = mesh.noVertexList ? tds::Bytes() : tds::vertexList(points);
    tds::append(meshParts, tds::faceList(triangles));
    tds::Bytes object = tds::chunk(tds::NAMED_OBJECT,
                                   {tds::cstr(mesh.name), tds::chunk(tds::TRIANGLE_MESH, meshParts)});
    return tds::chunk(tds::PRIMARY, {tds::chunk(tds::EDITOR_DATA, object)});
}

void expectSameBits(const MeshObject& linear, const MeshObject& reference, const std::string& how) {
    ASSERT_NE(linear.normals, nullptr) << how;
    for (int32_t i = 0; i < linear.numVerts; ++i) {
        const float fa[3] = {linear.normals[i].x, linear.normals[i].y, linear.normals[i].z};
        const float fb[3] = {reference.normals[i].x, reference.normals[i].y, reference.normals[i].z};
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(bitsOf(fa[c]), bitsOf(fb[c]))
                << how << ": vertex " << i << " component " << c << ": linear " << fa[c]
                << ", reference " << fb[c];
            // Equal bits are not enough, as both passes could give the same NaN.
            ASSERT_FALSE(std::isnan(fa[c])) << how << ": vertex " << i;
        }
    }
}

// Runs both passes on the same mesh and compares every component's bits; also the normals the
// importer gives the mesh read from a file (which learns what the faces hold while reading
// them), when the file can hold the mesh.
void expectSameNormals(const TestMesh& mesh) {
    // Each pass stores its own normals array in the model it is given, so each gets a separate
    // one.
    ModelData fast = modelOf(mesh);
    ModelData slow = modelOf(mesh);
    computeVertexNormals(fast);
    referenceVertexNormals(slow);
    expectSameBits(fast.objects[0], slow.objects[0], mesh.name);
    // An index past the vertex count still fits a file as long as 16 bits hold it: 65535 goes
    // through the importer too, -1 would not.
    bool fitsAFile = true;
    for (const Face& f : mesh.faces)
        for (int32_t index : f.vertexIndex) fitsAFile = fitsAFile && index >= 0 && index <= 65535;
    if (fitsAFile) {
        Imported imported(fileOf(mesh));
        ASSERT_EQ(imported.model.objectCount, 1) << mesh.name;
        expectSameBits(imported.model.objects[0], slow.objects[0], mesh.name + ", imported");
    }
    releaseModelData(fast);
    releaseModelData(slow);
}

const std::vector<Vec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The edges from the first corner give (1, 0, 0) x (0, 1, 0) = (0, 0, 1). These numbers are exact
// in float, so plain equality holds.
TEST(VertexNormals, SingleTrianglePointsOutOfItsCounterClockwiseSide) {
    ModelData model = modelOf({"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {face(0, 1, 2)}});
    computeVertexNormals(model);
    for (int i = 0; i < 3; ++i) {
        const Vec3& n = model.objects[0].normals[i];
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 1.0f) << "vertex " << i;
    }
    releaseModelData(model);
}

TEST(VertexNormals, VerticesWithoutUsableLengthGetTheZeroVector) {
    struct Case {
        TestMesh mesh;
        int vertex;
    } cases[] = {
        {{"unused vertex", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {face(0, 1, 2)}}, 3},
        {{"degenerate face only", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {face(0, 1, 2)}}, 1},
        {{"opposite faces", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {face(0, 1, 2), face(0, 2, 1)}},
         0},
        {{"no faces", {{1, 2, 3}}, {}}, 0},
        {{"NaN coordinate", {{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}}, {face(0, 1, 2)}}, 2},
    };
    for (const Case& c : cases) {
        ModelData model = modelOf(c.mesh);
        computeVertexNormals(model);
        const Vec3& n = model.objects[0].normals[c.vertex];
        EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0)
            << c.mesh.name << ": got (" << n.x << ", " << n.y << ", " << n.z << ")";
        releaseModelData(model);
        expectSameNormals(c.mesh);
    }
}

// Coordinates whose products overflow (3e38) or vanish (1e-30) in single precision: the
// triangle's corners get its normal all the same, computed alone and by the importer (which
// takes the quicker way for faces below the last vertex); the unused last vertex gets none.
TEST(VertexNormals, TrianglesAtTheEndsOfFloatsRangeGetTheirNormal) {
    const float huge = 3e38f, tiny = 1e-30f;
    const TestMesh cases[] = {
        {"overflowing coordinates", {{0, 0, 0}, {huge, 0, 0}, {0, huge, 0}, {0, 0, 0}},
         {face(0, 1, 2)}},
        {"underflowing coordinates", {{0, 0, 0}, {tiny, 0, 0}, {0, tiny, 0}, {0, 0, 0}},
         {face(0, 1, 2)}},
    };
    for (const TestMesh& mesh : cases) {
        ModelData model = modelOf(mesh);
        computeVertexNormals(model);
        Imported imported(fileOf(mesh));
        ASSERT_EQ(imported.model.objectCount, 1) << mesh.name;
        for (const MeshObject* object : {&model.objects[0], &imported.model.objects[0]}) {
            for (int i = 0; i < 4; ++i) {
                const Vec3& n = object->normals[i];
                const float z = i < 3 ? 1.0f : 0.0f;
                EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == z)
                    << mesh.name << (object == &model.objects[0] ? "" : ", imported") << ": vertex "
                    << i << " got (" << n.x << ", " << n.y << ", " << n.z << ")";
            }
        }
        releaseModelData(model);
    }
}

TEST(VertexNormals, SharedIndexSmoothsAndSeparateVerticesKeepAHardEdge) {
    // Two faces folded along x = 0: shared through vertices 0 and 1, then through copies.
    std::vector<Vec3> folded = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 1}};
    ModelData shared = modelOf({"shared", folded, {face(0, 2, 1), face(0, 1, 3)}});
    std::vector<Vec3> split = folded;
    // The copies get the numbers 4 and 5. The second face uses them in place of 0 and 1, so the
    // two faces have no index in common.
    split.push_back(folded[0]);
    split.push_back(folded[1]);
    ModelData separate = modelOf({"separate", split, {face(0, 2, 1), face(4, 5, 3)}});
    computeVertexNormals(shared);
    computeVertexNormals(separate);
    // Face (0, 2, 1) has the cross product (0, 0, 1), face (0, 1, 3) has (1, 0, 1). Shared, they
    // sum to (1, 0, 2), so x is 1 / sqrt(5), about 0.45; apart, x is 0 on one side of the fold and
    // about 0.71 on the other.
    const Vec3& smooth = shared.objects[0].normals[0];
    const Vec3& hardA = separate.objects[0].normals[0];
    const Vec3& hardB = separate.objects[0].normals[4];
    EXPECT_NE(smooth.x, hardA.x);
    EXPECT_EQ(hardA.z, 1.0f);  // face (0, 2, 1) alone faces up
    EXPECT_NE(hardA.x, hardB.x);
    EXPECT_NEAR(std::sqrt(smooth.x * smooth.x + smooth.y * smooth.y + smooth.z * smooth.z), 1.0f,
                1e-6f);
    releaseModelData(shared);
    releaseModelData(separate);
}

TEST(VertexNormals, EdgeCasesMatchTheReferenceBitForBit) {
    // In the row with the index reaching numVerts, 4 is the first number past the four vertices;
    // such a face must be left out whole, without giving its other corners a share. A face naming
    // one vertex twice or three times has no area, yet it still counts as one face in the
    // reference's average.
    const TestMesh cases[] = {
        {"quad", square, {face(0, 1, 2), face(0, 2, 3)}},
        {"repeated index", square, {face(0, 0, 1), face(1, 1, 1), face(0, 1, 2)}},
        {"index named at three corners", square, {face(2, 2, 2), face(0, 1, 2)}},
        {"unused vertices", {{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {face(0, 2, 3)}},
        {"opposite faces", square, {face(0, 1, 2), face(0, 2, 1), face(0, 2, 3)}},
        {"no faces", square, {}},
        {"no vertices", {}, {}},
        {"index reaching numVerts", square, {face(0, 1, 4), face(0, 1, 2), face(65535, 2, 3)}},
        {"faces without a vertex list", square, {face(0, 1, 2)}, true},
        {"last vertex unused", square, {face(0, 1, 2), face(2, 1, 0)}},
        {"last vertex used by the last face only", square, {face(0, 1, 2), face(0, 2, 3)}},
    };
    for (const TestMesh& mesh : cases) expectSameNormals(mesh);
}

TEST(VertexNormals, RandomMeshesMatchTheReferenceBitForBit) {
    // The seed is fixed, so a failing round comes back with the next run.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        int numVerts = 1 + int(random() % 200);
        int numFaces = int(random() % 400);
        TestMesh mesh{"random mesh " + std::to_string(round), {}, {}};
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        for (int i = 0; i < numVerts; ++i)
            mesh.verts.push_back({coordinate(random), coordinate(random), coordinate(random)});
        if (round % 2 == 0) {
            // Few distinct indices per face now and then, so repeated corners occur.
            for (int j = 0; j < numFaces; ++j) {
                // Every seventh face takes its first corner from vertices 0 and 1 only. The second
                // modulo keeps it in range when the mesh has just one vertex.
                int spread = (j % 7 == 0) ? 2 : numVerts;
                mesh.faces.push_back(face(int32_t(random() % spread) % numVerts,
                                          int32_t(random() % numVerts),
                                          int32_t(random() % numVerts)));
            }
        } else if (numVerts >= 4) {
            // Three distinct corners each, the last vertex left out: no face needs a check.
            for (int j = 0; j < numFaces; ++j) {
                // With the last vertex left out, four vertices leave three to choose from; with
                // fewer, the loops below could never find three distinct corners. Odd rounds with
                // smaller meshes therefore stay without faces.
                int32_t a = int32_t(random() % (numVerts - 1)), b = a, c = a;
                while (b == a) b = int32_t(random() % (numVerts - 1));
                while (c == a || c == b) c = int32_t(random() % (numVerts - 1));
                mesh.faces.push_back(face(a, b, c));
            }
        }
        expectSameNormals(mesh);
    }
}

TEST(VertexNormals, EveryObjectGetsItsArrayAndEmptyObjectsAnEmptyOne) {
    ModelData model = modelOf({"quad", square, {face(0, 1, 2)}});
    model.objects.push_back(MeshObject());  // a light: no lists at all
    model.objectCount = 2;
    computeVertexNormals(model);
    EXPECT_NE(model.objects[0].normals, nullptr);
    // A new array of zero elements is still a non-null pointer, and that is what an object without
    // vertices must hold after the pass.
    EXPECT_NE(model.objects[1].normals, nullptr);
    EXPECT_EQ(model.objects[0].normals[0].z, 1.0f);
    releaseModelData(model);
}

// A cube of side 2 around the origin, its corners scaled by scale, in twelve triangles facing
// out.
TestMesh cubeAt(float scale) {
    TestMesh cube{"cube", {}, {}};
    for (int i = 0; i < 8; ++i)
        cube.verts.push_back(
            {(i & 1 ? 1 : -1) * scale, (i & 2 ? 1 : -1) * scale, (i & 4 ? 1 : -1) * scale});
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& side : sides) {
        cube.faces.push_back(face(side[0], side[1], side[2]));
        cube.faces.push_back(face(side[0], side[2], side[3]));
    }
    return cube;
}

// The normals of the cube at the given scale, smoothed over all faces or by six groups (one
// mask for each side).
std::vector<Vec3> cubeNormals(float scale, bool byGroups) {
    ModelData model = modelOf(cubeAt(scale));
    MeshObject& object = model.objects[0];
    if (byGroups) {
        for (int f = 0; f < object.numFaces; ++f) object.smoothingGroups.push_back(1u << (f / 2));
        EXPECT_TRUE(smoothByGroups(object));
    } else {
        computeVertexNormals(model);
    }
    std::vector<Vec3> normals(object.normals, object.normals + object.numVerts);
    releaseModelData(model);
    return normals;
}

// From a denormal 1e-44 to the largest float, the cube's normals, smoothed or by groups, are
// those of the cube at scale 1: a face's products of coordinates neither overflow nor vanish.
TEST(VertexNormals, ACubeIsShadedTheSameAtAnyScale) {
    struct Case {
        float scale;
        // Powers of two scale exactly, and their normals keep the unit cube's bits.
        bool exact;
    } cases[] = {
        {1e-44f, false}, {0x1p-140f, true}, {1e-38f, false}, {1e-30f, false}, {1e-20f, false},
        {1e-10f, false}, {1e-5f, false},    {0.5f, true},    {3.0f, false},   {1e5f, false},
        {1e10f, false},  {0x1p64f, true},   {1e20f, false},  {1e30f, false},  {1e38f, false},
        {0x1p127f, true}, {3.4e38f, false},
    };
    for (bool byGroups : {false, true}) {
        const std::vector<Vec3> unit = cubeNormals(1, byGroups);
        ASSERT_FALSE(unit.empty());
        for (const Vec3& n : unit)
            ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-6f);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << c.scale << (byGroups ? ", by groups" : ""));
            std::vector<Vec3> scaled = cubeNormals(c.scale, byGroups);
            ASSERT_EQ(scaled.size(), unit.size());
            for (size_t i = 0; i < unit.size(); ++i) {
                const float got[3] = {scaled[i].x, scaled[i].y, scaled[i].z};
                const float wanted[3] = {unit[i].x, unit[i].y, unit[i].z};
                for (int k = 0; k < 3; ++k) {
                    if (c.exact)
                        EXPECT_EQ(bitsOf(got[k]), bitsOf(wanted[k])) << "vertex " << i;
                    else
                        EXPECT_NEAR(got[k], wanted[k], 1e-6f) << "vertex " << i;
                }
            }
        }
    }
}

}  // namespace
