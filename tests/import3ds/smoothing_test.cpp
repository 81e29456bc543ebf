// Smoothing groups for files opened by name: where the reader takes the masks from, and the
// normals they give, against a direct clustering of each vertex's faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "import3ds/normals.h"
#include "tests/import3ds/import_helpers.h"

using namespace tds;

namespace {

// One 32-bit mask per face, in face order. The count is the caller's, so a test can write fewer or
// more masks than the mesh has faces.
Bytes masksChunk(const std::vector<uint32_t>& masks) {
    Bytes body;
    for (uint32_t mask : masks) append(body, u32(mask));
    return chunk(SMOOTH_GROUP, body);
}

// The material "m" is defined ahead of the objects, so a face material chunk naming "m" in any of
// them refers to a material the file holds.
Bytes fileOfObjects(std::initializer_list<Bytes> objects) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    append(editor, chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr("m")), diffuse24(1, 2, 3)}));
    for (const Bytes& object : objects) append(editor, object);
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
}

// The three faces meet at vertex 0, and each outer vertex lies on two of them: vertex 1 on the
// first and third, 2 on the first and second, 3 on the second and third.
const std::vector<Point> fanPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 1}};
const std::vector<Triangle> fanFaces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}};

// The mesh chunks go in exactly as given, so a test controls their order, repeats and nesting.
Bytes fanObject(const std::string& name, const Bytes& meshChunks) {
    return chunk(NAMED_OBJECT, {cstr(name), chunk(TRIANGLE_MESH, meshChunks)});
}

// The fan's face list holding sub, its length field cut short by `missing` bytes.
Bytes faceListEndingEarly(const Bytes& sub, uint32_t missing) {
    // A chunk starts with a 2-byte id and a 4-byte length that counts these 6 bytes too. They are
    // dropped and written anew with a smaller length, while every body byte stays. With missing =
    // 4, the last mask of a trailing mask chunk lies beyond the list's stated end but still inside
    // the enclosing mesh chunk; with 0 the length is that of the intact list.
    Bytes list = faceList(fanFaces, {sub});
    return chunkWithLength(FACE_LIST, uint32_t(list.size()) - missing, Bytes(list.begin() + 6, list.end()));
}

// Stands behind the object under test. A reader that lost its place in a malformed face list would
// misread this one, so its vertices, faces and material groups are compared as well. It holds no
// masks.
Bytes nextObject() {
    return fanObject("next", join({vertexList(fanPoints), faceList(fanFaces, {faceMaterial("m", {1})})}));
}

// Arrays of floats compare with == as a whole, so one EXPECT_EQ checks the count and every
// coordinate.
std::vector<std::array<float, 3>> positions(const MeshObject& o) {
    std::vector<std::array<float, 3>> p;
    for (int32_t i = 0; i < o.numVerts; ++i) p.push_back({o.verts[i].x, o.verts[i].y, o.verts[i].z});
    return p;
}

// Keeps face order and corner order, so equal results mean that no face was moved, turned or given
// another vertex number.
std::vector<int32_t> corners(const MeshObject& o) {
    std::vector<int32_t> c;
    for (int32_t f = 0; f < o.numFaces; ++f) c.insert(c.end(), o.faces[f].vertexIndex, o.faces[f].vertexIndex + 3);
    return c;
}

// Masks count only as a complete set: one per face, wholly inside the stated length of the face
// list they belong to. Two or four masks for three faces discard the whole chunk, and a second
// face list drops the masks of the first even though both hold the same faces.
TEST(SmoothingGroups, MasksAreReadOnlyFromTheirPlaceInTheFaceList) {
    // All three faces share bit 0 and so form one group. The comparison with the plain import
    // below depends on this: different masks would split vertices and change normals.
    const std::vector<uint32_t> three = {1, 1, 1};
    const Bytes vertices = vertexList(fanPoints);
    struct Case {
        const char* name;
        Bytes meshChunks;
        // True expects all three masks on the object, false an empty list; there is no partial
        // result.
        bool read;
    } cases[] = {
        {"inside the face list", join({vertices, faceList(fanFaces, {masksChunk(three)})}), true},
        {"after the face material", join({vertices, faceList(fanFaces, {faceMaterial("m", {0}), masksChunk(three)})}), true},
        {"a mask short", join({vertices, faceList(fanFaces, {masksChunk({1, 1})})}), false},
        {"a mask more", join({vertices, faceList(fanFaces, {masksChunk({1, 1, 1, 1})})}), false},
        {"after the face list", join({vertices, faceList(fanFaces), masksChunk(three)}), false},
        {"before the face list", join({vertices, masksChunk(three), faceList(fanFaces)}), false},
        {"of an earlier face list", join({vertices, faceList(fanFaces, {masksChunk(three)}), faceList(fanFaces)}), false},
        {"running past the face list's end", join({vertices, faceListEndingEarly(masksChunk(three), 4)}), false},
        {"filling the face list to its end", join({vertices, faceListEndingEarly(masksChunk(three), 0)}), true},
        {"after a mesh chunk inside the face list", join({vertices, faceList(fanFaces, {chunk(TRIANGLE_MESH, Bytes()), masksChunk(three)})}), false},
        {"inside a face list inside the face list", join({vertices, faceList(fanFaces, {faceList(fanFaces, {masksChunk(three)})})}), true},
        {"in the outer of two nested face lists", join({vertices, faceList(fanFaces, {faceList(fanFaces), masksChunk(three)})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = fileOfObjects({fanObject("first", c.meshChunks), nextObject()});
        // The same bytes are imported twice, and only the second import asks for smoothing groups.
        // The first must leave the masks out even where the file holds valid ones.
        Imported plain(file), byGroups(file, true);
        ASSERT_EQ(byGroups.model.objectCount, 2);
        EXPECT_EQ(byGroups.model.objects[0].smoothingGroups, c.read ? three : std::vector<uint32_t>());
        EXPECT_TRUE(plain.model.objects[0].smoothingGroups.empty());
        // One group changes no normal and adds no vertex; everything else reads as before.
        for (int i = 0; i < 2; ++i) {
            const MeshObject &a = plain.model.objects[i], &b = byGroups.model.objects[i];
            EXPECT_STREQ(a.name, b.name);
            EXPECT_EQ(positions(a), positions(b));
            EXPECT_EQ(corners(a), corners(b));
            ASSERT_EQ(a.materialGroups.size(), b.materialGroups.size());
            for (int32_t v = 0; v < a.numVerts; ++v)
                EXPECT_EQ(std::memcmp(&a.normals[v], &b.normals[v], sizeof(Vec3)), 0) << "vertex " << v;
        }
    }
}

TEST(SmoothingGroups, ChunkCutShortByTheEndOfTheFileIsIgnored) {
    Bytes file = fileOfObjects({fanObject("first", join({vertexList(fanPoints),
                                                          faceList(fanFaces, {masksChunk({1, 2, 4})})}))});
    // The masks are the last bytes of the file, so this takes the upper half of the third one,
    // while every enclosing chunk's length still counts it.
    file.resize(file.size() - 2);
    Imported byGroups(file, true);
    ASSERT_EQ(byGroups.model.objectCount, 1);
    EXPECT_TRUE(byGroups.model.objects[0].smoothingGroups.empty());
    // Masks 1, 2 and 4 share no bit, so applying them would split the fan into 9 vertices. Four
    // shows that they had no effect.
    EXPECT_EQ(byGroups.model.objects[0].numVerts, 4);
}

// A cube of side 2 about the origin, its sides in the order -X +X -Y +Y -Z +Z, two faces each,
// counter-clockwise seen from outside.
struct Cube {
    std::vector<Point> points;
    std::vector<Triangle> faces;
    // One entry per side, so the side of face f is f / 2: faces 6 and 7 belong to side 3, +Y.
    std::vector<std::array<float, 3>> sideNormals;
};

Cube cube() {
    Cube c;
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: point 5 is (1, -1, 1).
    for (int i = 0; i < 8; ++i) c.points.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    // Each row walks around its side's edge, but not always counter-clockwise; the loop below
    // turns the rows that run the wrong way.
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (int side = 0; side < 6; ++side) {
        std::array<float, 3> out = {0, 0, 0};
        // The axis is side / 2 and odd sides are positive: side 3 gives axis 1 and +1, so (0, 1,
        // 0).
        out[size_t(side / 2)] = side % 2 ? 1.f : -1.f;
        c.sideNormals.push_back(out);
        const int* q = quads[side];
        Point a = c.points[q[0]], b = c.points[q[1]], d = c.points[q[2]];
        // The cross product of two edges from a points to where the walk looks counter-clockwise.
        // For side 0 it is (4, 0, 0) against out = (-1, 0, 0), a dot product of -4, so that row is
        // turned.
        float cross[3] = {(b[1] - a[1]) * (d[2] - a[2]) - (b[2] - a[2]) * (d[1] - a[1]),
                          (b[2] - a[2]) * (d[0] - a[0]) - (b[0] - a[0]) * (d[2] - a[2]),
                          (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0])};
        bool outward = cross[0] * out[0] + cross[1] * out[1] + cross[2] * out[2] > 0;
        // Swapping the second and fourth corners reverses the walk and keeps the diagonal from
        // q[0] to q[2] that both triangles share. Row 0, 2, 6, 4 becomes faces (0, 4, 6) and (0,
        // 6, 2).
        uint16_t v0 = uint16_t(q[0]), v1 = uint16_t(outward ? q[1] : q[3]), v2 = uint16_t(q[2]),
                 v3 = uint16_t(outward ? q[3] : q[1]);
        c.faces.push_back({v0, v1, v2});
        c.faces.push_back({v0, v2, v3});
    }
    return c;
}

// An empty list leaves the mask chunk out altogether instead of writing one without masks.
Bytes cubeFile(const std::vector<uint32_t>& masks) {
    Cube c = cube();
    std::vector<Bytes> sub;
    if (!masks.empty()) sub.push_back(masksChunk(masks));
    return fileOfObjects({fanObject("cube", join({vertexList(c.points), faceList(c.faces, sub)}))});
}

// Goes by face and corner, not by vertex number, because smoothing by groups may add and renumber
// vertices. It relies on the importer keeping the order of faces and of the corners within them.
void expectCornersOnTheirSides(const MeshObject& o) {
    Cube c = cube();
    ASSERT_EQ(o.numFaces, 12);
    for (int32_t f = 0; f < 12; ++f)
        for (int k = 0; k < 3; ++k) {
            int32_t v = o.faces[f].vertexIndex[k];
            const std::array<float, 3>& side = c.sideNormals[size_t(f / 2)];
            EXPECT_EQ(positions(o)[size_t(v)], (std::array<float, 3>(c.points[c.faces[f][k]])));
            EXPECT_NEAR(o.normals[v].x, side[0], 1e-6) << "face " << f << " corner " << k;
            EXPECT_NEAR(o.normals[v].y, side[1], 1e-6) << "face " << f << " corner " << k;
            EXPECT_NEAR(o.normals[v].z, side[2], 1e-6) << "face " << f << " corner " << k;
        }
}

TEST(SmoothingGroups, CubeOfSixGroupsHasFlatSidesAndEachCornerThreeVertices) {
    std::vector<uint32_t> masks;
    // The sides get bits 0, 5, 10, 15, 20 and 25, each written for both of the side's triangles.
    // No two sides share a bit, but the triangles of one side do.
    for (uint32_t side = 0; side < 6; ++side) masks.insert(masks.end(), 2, 1u << (side * 5));
    Imported imported(cubeFile(masks), true);
    ASSERT_EQ(imported.model.objectCount, 1);
    // Each of the 8 corners touches three sides and needs one vertex for each: 8 * 3 = 24. The two
    // triangles of a side still share the ends of their diagonal.
    EXPECT_EQ(imported.model.objects[0].numVerts, 24);
    expectCornersOnTheirSides(imported.model.objects[0]);
}

TEST(SmoothingGroups, MaskZeroFacesAreFlat) {
    // Zero shares no bit with anything, not even with another zero, so the two triangles of one
    // side do not join either.
    Imported imported(cubeFile(std::vector<uint32_t>(12, 0)), true);
    ASSERT_EQ(imported.model.objectCount, 1);
    // Every corner its own vertex: 36 corners.
    EXPECT_EQ(imported.model.objects[0].numVerts, 36);
    expectCornersOnTheirSides(imported.model.objects[0]);
}

TEST(SmoothingGroups, CubeInOneGroupKeepsTheNormalsOfAFileWithoutGroups) {
    Imported without(cubeFile({}), true);
    // The second mask also sets bit 31, which must act as a group bit like the others.
    for (uint32_t mask : {1u, 0x80000001u}) {
        Imported oneGroup(cubeFile(std::vector<uint32_t>(12, mask)), true);
        const MeshObject &a = without.model.objects[0], &b = oneGroup.model.objects[0];
        ASSERT_EQ(b.numVerts, 8);
        EXPECT_EQ(corners(a), corners(b));
        EXPECT_EQ(std::memcmp(a.normals, b.normals, 8 * sizeof(Vec3)), 0) << "mask " << mask;
        // The soft look: a corner's normal points out of the cube's corner, not out of a side.
        EXPECT_NEAR(std::fabs(b.normals[0].x), 1 / std::sqrt(3.0f), 1e-6);
    }
}

// The fan's three faces A, B, C around vertex 0: A and C share no bit, B shares one with each
// or with neither.
TEST(SmoothingGroups, OverlappingMasksJoinTransitively) {
    struct Case {
        uint32_t a, b, c;
        bool aAndCJoined;
    } cases[] = {{1, 3, 2, true}, {1, 4, 2, false}, {1, 0, 2, false}, {0x10, 0x30, 0x20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        Imported imported(fileOfObjects({fanObject("fan", join({vertexList(fanPoints),
                                                                faceList(fanFaces, {masksChunk({c.a, c.b, c.c})})}))}),
                          true);
        const MeshObject& o = imported.model.objects[0];
        int32_t atA = o.faces[0].vertexIndex[0], atB = o.faces[1].vertexIndex[0], atC = o.faces[2].vertexIndex[0];
        EXPECT_EQ(atA == atC, c.aAndCJoined);
        EXPECT_EQ(atA == atB, c.aAndCJoined);
        // Vertex 1 lies on A and C only, so keeps them apart in every case: one copy there;
        // unjoined, two more at vertex 0 and one at each of vertices 2 and 3.
        EXPECT_EQ(o.numVerts, c.aAndCJoined ? 5 : 9);
        if (!c.aAndCJoined) continue;
        // The joined corner's normal is the mean of the three faces' directions.
        EXPECT_GT(o.normals[atA].z, 0.3f);
        EXPECT_GT(o.normals[atA].x * o.normals[atA].x + o.normals[atA].y * o.normals[atA].y, 0.05f);
    }
}

// The direct way: for each corner, the faces of its vertex reachable from its face through
// masks sharing a bit, found by a search over every pair; their normals summed in face order.
struct Mesh {
    // The input as it was before smoothing, which rewrites the object's own arrays. uvs run
    // parallel to verts, and masks to faces.
    std::vector<Vec3> verts;
    std::vector<Vec2> uvs;
    std::vector<Face> faces;
    std::vector<uint32_t> masks;
};

// Left at its full length, twice the face's area, so larger faces weigh more in the sum. A face
// with a repeated corner gives exactly zero and adds nothing.
std::array<double, 3> faceNormalOf(const Mesh& m, const Face& f) {
    const Vec3 &p0 = m.verts[size_t(f.vertexIndex[0])], &p1 = m.verts[size_t(f.vertexIndex[1])],
               &p2 = m.verts[size_t(f.vertexIndex[2])];
    double a[3] = {double(p0.x) - p2.x, double(p0.y) - p2.y, double(p0.z) - p2.z};
    double b[3] = {double(p2.x) - p1.x, double(p2.y) - p1.y, double(p2.z) - p1.z};
    return {-(a[1] * b[2] - a[2] * b[1]), -(a[2] * b[0] - a[0] * b[2]), -(a[0] * b[1] - a[1] * b[0])};
}

// A face naming v at two corners is still one face, so it enters the sum once.
bool names(const Face& f, int32_t v) {
    return f.vertexIndex[0] == v || f.vertexIndex[1] == v || f.vertexIndex[2] == v;
}

std::array<double, 3> referenceCornerNormal(const Mesh& m, size_t face, int32_t v) {
    std::vector<bool> inCluster(m.faces.size(), false);
    inCluster[face] = true;
    if (m.masks[face] != 0) {
        // Repeats until a pass adds no face, because a late face can link an earlier one. From a
        // face of mask 1, a following mask 2 is passed over, then mask 3 joins, and only the next
        // pass takes in the 2.
        for (bool grown = true; grown;) {
            grown = false;
            for (size_t f = 0; f < m.faces.size(); ++f) {
                if (inCluster[f] || !names(m.faces[f], v)) continue;
                for (size_t g = 0; g < m.faces.size(); ++g)
                    if (inCluster[g] && (m.masks[f] & m.masks[g])) {
                        inCluster[f] = grown = true;
                        break;
                    }
            }
        }
    }
    std::array<double, 3> sum = {0, 0, 0};
    for (size_t f = 0; f < m.faces.size(); ++f)
        if (inCluster[f]) {
            std::array<double, 3> n = faceNormalOf(m, m.faces[f]);
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += n[size_t(c)];
        }
    double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // Corners whose faces have no area, or cancel out, have no direction and expect the zero
    // vector; this also avoids dividing by zero.
    if (length < 1e-9) return {0, 0, 0};
    return {sum[0] / length, sum[1] / length, sum[2] / length};
}

// One work memory serves every round, as it serves every object of an import: larger meshes
// leave their arrays behind for smaller ones.
TEST(SmoothingGroups, RandomMeshesMatchADirectClusteringOfEachVertex) {
    std::mt19937 random(20);
    SmoothingScratch scratch;
    for (int round = 0; round < 20; ++round) {
        Mesh m;
        std::uniform_real_distribution<float> coordinate(-1, 1);
        const int vertexCount = 12;
        for (int i = 0; i < vertexCount; ++i) {
            m.verts.push_back(Vec3{coordinate(random), coordinate(random), coordinate(random)});
            m.uvs.push_back(Vec2{coordinate(random), coordinate(random)});
        }
        std::uniform_int_distribution<int32_t> vertex(0, vertexCount - 1);
        // Drawn from 0 to 31 for two uses: a value below 4, one in eight, makes the mask zero;
        // otherwise two draws modulo 6 choose the bits, which may coincide and leave just one.
        std::uniform_int_distribution<uint32_t> bits(0, 31);
        // Even rounds have 60 faces and odd ones 15, about 15 and 4 corners per vertex, so both
        // crowded and sparse vertices occur.
        const int faceCount = round % 2 ? 15 : 60;
        for (int f = 0; f < faceCount; ++f) {
            int32_t a = vertex(random), b = vertex(random), c = vertex(random);
            m.faces.push_back(Face{{a, b, c}});
            // Masks of a few bits out of six, now and then 0; corners may repeat.
            uint32_t mask = bits(random) < 4 ? 0 : (1u << (bits(random) % 6)) | (1u << (bits(random) % 6));
            m.masks.push_back(mask);
        }
        MeshObject o;
        o.numVerts = o.numTexVerts = vertexCount;
        o.numFaces = int32_t(m.faces.size());
        // The object holds its own raw arrays, handed to releaseObjectArrays at the end of the
        // round; m stays untouched for the comparison.
        o.verts = new Vec3[vertexCount];
        o.texVerts = new Vec2[vertexCount];
        o.faces = new Face[m.faces.size()];
        std::copy(m.verts.begin(), m.verts.end(), o.verts);
        std::copy(m.uvs.begin(), m.uvs.end(), o.texVerts);
        std::copy(m.faces.begin(), m.faces.end(), o.faces);
        o.smoothingGroups = m.masks;
        computeObjectNormals(o);
        smoothByGroups(o, scratch);
        // Texture coordinates go by vertex number, so each added vertex needs its own entry.
        ASSERT_EQ(o.numTexVerts, o.numVerts);
        for (size_t f = 0; f < m.faces.size(); ++f)
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << "round " << round << " face " << f << " corner " << k);
                int32_t original = m.faces[f].vertexIndex[k], drawn = o.faces[f].vertexIndex[k];
                // Must hold before drawn is used as an index in the checks below.
                ASSERT_TRUE(drawn >= 0 && drawn < o.numVerts);
                // An added vertex is an exact copy of its original, so position and texture
                // coordinates are compared byte by byte. Only the normals, summed separately here
                // in double, get a tolerance.
                EXPECT_EQ(std::memcmp(&o.verts[drawn], &m.verts[size_t(original)], sizeof(Vec3)), 0);
                EXPECT_EQ(std::memcmp(&o.texVerts[drawn], &m.uvs[size_t(original)], sizeof(Vec2)), 0);
                std::array<double, 3> expected = referenceCornerNormal(m, f, original);
                EXPECT_NEAR(o.normals[drawn].x, expected[0], 1e-5);
                EXPECT_NEAR(o.normals[drawn].y, expected[1], 1e-5);
                EXPECT_NEAR(o.normals[drawn].z, expected[2], 1e-5);
            }
        releaseObjectArrays(o);
    }
}

}  // namespace
