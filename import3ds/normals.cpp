#include "import3ds/normals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#ifdef __SSE__
#include <xmmintrin.h>
#endif

#include "import3ds/unit_scale.h"

namespace {

// Four floats (or four 32-bit masks) handled lane by lane in one instruction; each lane rounds
// exactly as the same operation on one float does, so every result keeps the bits of the plain
// form.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

// Lanes of a and b (b's lanes counted 4 to 7) in the order given.
template <int i, int j, int k, int l>
Float4 pickLanes(Float4 a, Float4 b) {
    return __builtin_shufflevector(a, b, i, j, k, l);
}

Float4 squareRoot(Float4 v) {
#ifdef __SSE__
    return _mm_sqrt_ps(v);
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// The face's (p0 - p2) x (p2 - p1) from points in the first three lanes (the fourth is
// ignored), with a count of one face in the fourth lane (a count stays exact in a float up to
// 2^24 faces). Each lane of the product computes what the scalar cross product computes for
// that component.
Float4 faceNormal(Float4 p0, Float4 p1, Float4 p2) {
    Float4 a = p0 - p2, b = p2 - p1;
    Float4 n = pickLanes<1, 2, 0, 3>(a, a) * pickLanes<2, 0, 1, 3>(b, b) -
               pickLanes<2, 0, 1, 3>(a, a) * pickLanes<1, 2, 0, 3>(b, b);
    const Mask4 firstThreeLanes = {-1, -1, -1, 0};
    const Mask4 oneInLastLane = {0, 0, 0, 0x3F800000};
    return Float4((Mask4(n) & firstThreeLanes) | oneInLastLane);
}

// Vertex i in one load: x, y, z and, in the fourth lane, the next vertex's x. Only for a
// vertex that has a next one.
Float4 pointWithNext(const Vec3* verts, uint32_t i) {
    Float4 p;
    std::memcpy(&p, verts + i, sizeof p);
    return p;
}

Float4 point(const Vec3& v) { return Float4{v.x, v.y, v.z, 0.0f}; }

// The sum divided by the negated count, then normalised; the zero vector when the length is
// zero or not finite (also when no face uses the vertex).
Vec3 finishNormal(const Float4& sum) {
    float faces = sum[3];
    if (faces == 0) return Vec3{};
    Float4 v = sum / -faces;
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f || !std::isfinite(length)) return Vec3{};
    Float4 unit = v / length;
    return Vec3{unit[0], unit[1], unit[2]};
}

// Eight lanes run as one instruction on processors with AVX (chosen when the program loads),
// as two elsewhere (and where the executable format has no load-time choice of function).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__ELF__)
#define EIGHT_LANES_WHERE_AVAILABLE __attribute__((target_clones("avx", "default")))
#else
#define EIGHT_LANES_WHERE_AVAILABLE
#endif
typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Mask8 __attribute__((vector_size(32)));

// Four {x, y, z, count} sums turned into the four x, the four y, the four z and the counts.
void transposeFour(const Float4* sums, Float4& x, Float4& y, Float4& z, Float4& counts) {
    Float4 xy01 = pickLanes<0, 4, 1, 5>(sums[0], sums[1]);
    Float4 xy23 = pickLanes<0, 4, 1, 5>(sums[2], sums[3]);
    Float4 zc01 = pickLanes<2, 6, 3, 7>(sums[0], sums[1]);
    Float4 zc23 = pickLanes<2, 6, 3, 7>(sums[2], sums[3]);
    x = pickLanes<0, 1, 4, 5>(xy01, xy23);
    y = pickLanes<2, 3, 6, 7>(xy01, xy23);
    z = pickLanes<0, 1, 4, 5>(zc01, zc23);
    counts = pickLanes<2, 3, 6, 7>(zc01, zc23);
}

// finishNormal on eight vertices at once, component by component. Lanes that end as the zero
// vector divide by one instead (no division by zero) and are cleared at the end.
inline void finishEightNormals(const Float4* sums, Vec3* normals) {
    // Eight {x, y, z, count} sums turned into the eight x, the eight y, the eight z, the counts.
    Float4 x03, y03, z03, c03, x47, y47, z47, c47;
    transposeFour(sums, x03, y03, z03, c03);
    transposeFour(sums + 4, x47, y47, z47, c47);
    Float8 x = __builtin_shufflevector(x03, x47, 0, 1, 2, 3, 4, 5, 6, 7);
    Float8 y = __builtin_shufflevector(y03, y47, 0, 1, 2, 3, 4, 5, 6, 7);
    Float8 z = __builtin_shufflevector(z03, z47, 0, 1, 2, 3, 4, 5, 6, 7);
    Float8 faces = __builtin_shufflevector(c03, c47, 0, 1, 2, 3, 4, 5, 6, 7);
    const Float8 zero = {0, 0, 0, 0, 0, 0, 0, 0}, one = zero + 1.0f;
    const Float8 infinite = zero + std::numeric_limits<float>::infinity();
    Mask8 used = faces != zero;
    faces = used ? -faces : one;
    x /= faces;
    y /= faces;
    z /= faces;
    Float8 squared = x * x + y * y + z * z;
    Float4 length03 = squareRoot(__builtin_shufflevector(squared, squared, 0, 1, 2, 3));
    Float4 length47 = squareRoot(__builtin_shufflevector(squared, squared, 4, 5, 6, 7));
    Float8 length = __builtin_shufflevector(length03, length47, 0, 1, 2, 3, 4, 5, 6, 7);
    // NaN fails both comparisons.
    Mask8 usable = used & (length > zero) & (length < infinite);
    length = usable ? length : one;
    x = usable ? x / length : zero;
    y = usable ? y / length : zero;
    z = usable ? z / length : zero;
    for (int k = 0; k < 8; ++k) normals[k] = Vec3{x[k], y[k], z[k]};
}

// finishNormal on every vertex, eight at a time while eight are left; where the processor has
// AVX, each eight-lane division is one instruction.
EIGHT_LANES_WHERE_AVAILABLE void finishNormals(const Float4* sums, Vec3* normals, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) finishEightNormals(sums + i, normals + i);
    for (; i < count; ++i) normals[i] = finishNormal(sums[i]);
}

// One visit per face: its normal goes to each distinct vertex it names, so every vertex still
// adds its faces in ascending order, as a scan of all faces per vertex would. The sums are
// cleared just ahead of their first use, a few thousand bytes at a time, so that they are
// still in the cache when the faces reach them.
void addFaceNormals(const Vec3* verts, uint32_t count, const Face* faces, int32_t numFaces,
                    Float4* sums) {
    const uint32_t last = count - 1, clearStep = 256;
    uint32_t cleared = 0;
    for (int32_t j = 0; j < numFaces; ++j) {
        uint32_t a = uint32_t(faces[j].vertexIndex[0]), b = uint32_t(faces[j].vertexIndex[1]),
                 c = uint32_t(faces[j].vertexIndex[2]);
        uint32_t highest = std::max(a, std::max(b, c));
        // A face naming a vertex the object lacks contributes nothing (negative indices pass
        // every vertex as unsigned).
        if (highest >= count) continue;
        if (highest >= cleared) {
            uint32_t end = std::min(count, std::max(highest + 1, cleared + clearStep));
            std::memset(sums + cleared, 0, (end - cleared) * sizeof(Float4));
            cleared = end;
        }
        Float4 normal = highest < last
                            ? faceNormal(pointWithNext(verts, a), pointWithNext(verts, b),
                                         pointWithNext(verts, c))
                            : faceNormal(point(verts[a]), point(verts[b]), point(verts[c]));
        sums[a] += normal;
        if (b != a) sums[b] += normal;
        if (c != a && c != b) sums[c] += normal;
    }
    std::memset(sums + cleared, 0, (count - cleared) * sizeof(Float4));
}

// addFaceNormals for faces known to name three distinct vertices below the last one each.
void addPlainFaceNormals(const Vec3* verts, uint32_t count, const Face* faces, int32_t numFaces,
                         Float4* sums) {
    std::memset(sums, 0, count * sizeof(Float4));
    for (int32_t j = 0; j < numFaces; ++j) {
        uint32_t a = uint32_t(faces[j].vertexIndex[0]), b = uint32_t(faces[j].vertexIndex[1]),
                 c = uint32_t(faces[j].vertexIndex[2]);
        Float4 normal = faceNormal(pointWithNext(verts, a), pointWithNext(verts, b),
                                   pointWithNext(verts, c));
        sums[a] += normal;
        sums[b] += normal;
        sums[c] += normal;
    }
}

void takeLargest(const Vec3& v, float& largest) {
    for (float coordinate : {v.x, v.y, v.z}) {
        float size = std::fabs(coordinate);
        if (size <= std::numeric_limits<float>::max() && size > largest) largest = size;
    }
}

// The largest finite coordinate of the vertices the faces name (a vertex list may hold far
// points no face uses).
float largestUsedCoordinate(const Vec3* verts, uint32_t count, const Face* faces,
                            int32_t numFaces) {
    float largest = 0;
    for (int32_t f = 0; f < numFaces; ++f)
        for (int32_t corner : faces[f].vertexIndex)
            if (uint32_t(corner) < count) takeLargest(verts[corner], largest);
    return largest;
}

// For an object whose used vertices lie outside the plain binades (unitScaleExponent), its
// vertices at unit scale, for the normals to be made from: a face's normal does not change
// when it is scaled, so that a model is shaded the same at any scale. Null (the vertices as
// they are) for the others, whose normals keep their bits; the faces are looked at only when
// the whole vertex list lies outside those binades, since a pass over them costs about as much
// as the normals.
std::unique_ptr<Vec3[]> shapeAtUnitScale(const Vec3* verts, int32_t numVerts, const Face* faces,
                                         int32_t numFaces) {
    const uint32_t count = uint32_t(numVerts > 0 ? numVerts : 0);
    float largest = 0;
    for (uint32_t i = 0; i < count; ++i) takeLargest(verts[i], largest);
    if (unitScaleExponent(largest) == 0) return nullptr;
    const int exponent = unitScaleExponent(largestUsedCoordinate(verts, count, faces, numFaces));
    if (exponent == 0) return nullptr;
    std::unique_ptr<Vec3[]> scaled(new Vec3[count]);
    for (uint32_t i = 0; i < count; ++i)
        scaled[i] = Vec3{std::ldexp(verts[i].x, -exponent), std::ldexp(verts[i].y, -exponent),
                         std::ldexp(verts[i].z, -exponent)};
    return scaled;
}

void computeNormals(MeshObject& object, const FaceSummary* summary) {
    int32_t numVerts = object.numVerts > 0 ? object.numVerts : 0;
    int32_t numFaces = object.faces && object.verts && object.numFaces > 0 ? object.numFaces : 0;
    const uint32_t count = uint32_t(numVerts);
    object.normals = new Vec3[numVerts];
    Float4* sums = new Float4[numVerts];
    std::unique_ptr<Vec3[]> scaled =
        numFaces > 0 ? shapeAtUnitScale(object.verts, numVerts, object.faces, numFaces) : nullptr;
    const Vec3* shape = scaled ? scaled.get() : object.verts;
    if (summary && !summary->repeatsACorner && uint64_t(summary->highestCorner) + 1 < count)
        addPlainFaceNormals(shape, count, object.faces, numFaces, sums);
    else
        addFaceNormals(shape, count, object.faces, numFaces, sums);
    finishNormals(sums, object.normals, numVerts);
    delete[] sums;
}

}  // namespace

void computeObjectNormals(MeshObject& object) { computeNormals(object, nullptr); }

void computeObjectNormals(MeshObject& object, const FaceSummary& faces) {
    computeNormals(object, &faces);
}

void computeVertexNormals(ModelData& model) {
    for (int32_t i = 0; i < model.objectCount; ++i) computeObjectNormals(model.objects[i]);
}

namespace {

// The smoothing bits met at one vertex, as disjoint sets of bits joined by the masks met (at
// most 32 sets, so the work stays linear in the faces however many meet). A mask that lies
// within the set joined last (the common case) changes nothing.
struct JoinedBits {
    uint32_t sets[32];
    int count = 0;
    void join(uint32_t mask) {
        if (count > 0 && !(mask & ~sets[count - 1])) return;
        // Without branches: which sets a mask meets follows no pattern.
        uint32_t joined = mask;
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            uint32_t set = sets[k];
            bool meets = (set & mask) != 0;
            joined |= meets ? set : 0;
            sets[kept] = set;
            kept += !meets;
        }
        sets[kept] = joined;
        count = kept + 1;
    }
};

// The faces around each vertex, each face once per distinct vertex it names, in ascending face
// order: faces of vertex v are at[start[v]] to at[start[v + 1]]. Faces with a corner outside
// the vertex list are around none; the others have their normal (as faceNormal gives it, from
// the vertices of shape).
struct FacesAround {
    uint32_t* start;
    uint32_t* at;
    Float4* faceNormals;
};

FacesAround facesAround(const MeshObject& object, const Vec3* shape, uint32_t count,
                        SmoothingScratch& scratch) {
    FacesAround around;
    around.start = scratch.start.take(size_t(count) + 1);
    std::memset(around.start, 0, (size_t(count) + 1) * sizeof(uint32_t));
    around.faceNormals = scratch.faceNormals.take(size_t(object.numFaces));
    uint32_t* start = around.start;
    const Face* faces = object.faces;
    const Vec3* verts = shape;
    const uint32_t last = count - 1;
    for (int32_t f = 0; f < object.numFaces; ++f) {
        uint32_t a = uint32_t(faces[f].vertexIndex[0]), b = uint32_t(faces[f].vertexIndex[1]),
                 c = uint32_t(faces[f].vertexIndex[2]);
        uint32_t highest = std::max(a, std::max(b, c));
        if (highest >= count) continue;
        around.faceNormals[size_t(f)] =
            highest < last ? faceNormal(pointWithNext(verts, a), pointWithNext(verts, b),
                                        pointWithNext(verts, c))
                           : faceNormal(point(verts[a]), point(verts[b]), point(verts[c]));
        ++start[a + 1];
        if (b != a) ++start[b + 1];
        if (c != a && c != b) ++start[c + 1];
    }
    for (uint32_t v = 0; v < count; ++v) start[v + 1] += start[v];
    around.at = scratch.at.take(start[count]);
    uint32_t* at = around.at;
    // start[v] serves as vertex v's cursor, ending at start[v + 1]; then all move back one.
    for (int32_t f = 0; f < object.numFaces; ++f) {
        uint32_t a = uint32_t(faces[f].vertexIndex[0]), b = uint32_t(faces[f].vertexIndex[1]),
                 c = uint32_t(faces[f].vertexIndex[2]);
        if (std::max(a, std::max(b, c)) >= count) continue;
        at[start[a]++] = uint32_t(f);
        if (b != a) at[start[b]++] = uint32_t(f);
        if (c != a && c != b) at[start[c]++] = uint32_t(f);
    }
    for (uint32_t v = count; v > 0; --v) start[v] = start[v - 1];
    start[0] = 0;
    return around;
}

// The smoothing bits joined by the masks of the faces around vertex v.
JoinedBits joinedBitsAt(uint32_t v, const FacesAround& around, const uint32_t* masks) {
    JoinedBits sets;
    for (uint32_t i = around.start[v], end = around.start[v + 1]; i < end; ++i)
        if (uint32_t mask = masks[around.at[i]]) sets.join(mask);
    return sets;
}

// The set of joined bits of each face around each vertex (setAt, in the order of around.at;
// nothing for a face of mask 0), the sets numbered at each vertex from 0. Returns the vertices
// the clusters need beyond the vertices themselves: at each vertex with faces, one for each set
// and each flat face, but the first.
uint64_t findSets(const MeshObject& object, const FacesAround& around, uint32_t count,
                  uint8_t* setAt) {
    const uint32_t* masks = object.smoothingGroups.data();
    uint64_t copies = 0;
    for (uint32_t v = 0; v < count; ++v) {
        const uint32_t first = around.start[v], end = around.start[v + 1];
        if (first == end) continue;
        JoinedBits sets = joinedBitsAt(v, around, masks);
        uint8_t setOf[32] = {};
        if (sets.count > 1)
            for (int k = 0; k < sets.count; ++k)
                for (uint32_t rest = sets.sets[k]; rest; rest &= rest - 1)
                    setOf[__builtin_ctz(rest)] = uint8_t(k);
        uint32_t flat = 0;
        for (uint32_t i = first; i < end; ++i) {
            uint32_t mask = masks[around.at[i]];
            flat += mask == 0;
            setAt[i] = mask ? setOf[__builtin_ctz(mask)] : 0;
        }
        copies += uint64_t(sets.count) + flat - 1;
    }
    return copies;
}

// The arrays of the object grown to total vertices, the copies' positions and texture
// coordinates still to be filled. Coordinates past the vertex list belong to no vertex; a vertex
// without one gets 0, 0.
void growVertexArrays(MeshObject& object, uint32_t count, uint32_t total) {
    Vec3* verts = new Vec3[total];
    std::memcpy(verts, object.verts, count * sizeof(Vec3));
    delete[] object.verts;
    object.verts = verts;
    if (object.texVerts) {
        uint32_t held = std::min(count, uint32_t(std::max(object.numTexVerts, 0)));
        Vec2* texVerts = new Vec2[total];
        std::memcpy(texVerts, object.texVerts, held * sizeof(Vec2));
        std::fill(texVerts + held, texVerts + count, Vec2{0, 0});
        delete[] object.texVerts;
        object.texVerts = texVerts;
        object.numTexVerts = int32_t(total);
    }
    object.copiedVerts += int32_t(total - count);
    object.numVerts = int32_t(total);
}

// Sums waiting to be finished as normals, eight at a time, each with the vertex it is for.
struct PendingNormals {
    Vec3* normals;
    Float4 sums[8];
    uint32_t vertices[8];
    int held = 0;
    void add(const Float4& sum, uint32_t vertex) {
        sums[held] = sum;
        vertices[held] = vertex;
        if (++held == 8) finish();
    }
    void finish() {
        Vec3 finished[8];
        finishNormals(sums, finished, held);
        for (int k = 0; k < held; ++k) normals[vertices[k]] = finished[k];
        held = 0;
    }
};

// Gives every face around every vertex the drawn vertex of its cluster: the vertex's own place
// for its first cluster (or flat face), then copies numbered from count on in the order they
// are met, each a copy of the vertex's position and texture coordinate. The faces are
// rewritten to name them: a copy's number lies past every vertex, so no later vertex takes it
// for its own. Each drawn vertex's normal comes from the sum of its faces' normals in
// ascending face order (a flat face's from its own normal); a vertex without faces gets the
// zero vector.
void assignDrawnVertices(MeshObject& object, const FacesAround& around, uint32_t count,
                         const uint8_t* setAt) {
    const uint32_t* masks = object.smoothingGroups.data();
    const Float4* faceNormals = around.faceNormals;
    const uint32_t none = ~0u;
    PendingNormals pending;
    pending.normals = object.normals;
    uint32_t next = count;
    uint32_t clusterVertex[32];
    Float4 sums[32];
    for (int k = 0; k < 32; ++k) clusterVertex[k] = none;
    for (uint32_t v = 0; v < count; ++v) {
        const uint32_t first = around.start[v], end = around.start[v + 1];
        if (first == end) {
            object.normals[v] = Vec3{};
            continue;
        }
        // A new drawn vertex: the vertex's own place first, then a copy.
        bool placeTaken = false;
        auto newVertex = [&]() {
            if (!placeTaken) {
                placeTaken = true;
                return v;
            }
            object.verts[next] = object.verts[v];
            if (object.texVerts) object.texVerts[next] = object.texVerts[v];
            return next++;
        };
        int sets = 0;
        for (uint32_t i = first; i < end; ++i) {
            uint32_t f = around.at[i], vertex;
            if (masks[f]) {
                int set = setAt[i];
                if (clusterVertex[set] == none) {
                    clusterVertex[set] = newVertex();
                    // Added to zero as every sum starts, which turns a lane of -0 into +0.
                    sums[set] = Float4{0, 0, 0, 0} + faceNormals[f];
                    sets = std::max(sets, set + 1);
                } else {
                    sums[set] += faceNormals[f];
                }
                vertex = clusterVertex[set];
            } else {
                vertex = newVertex();
                pending.add(faceNormals[f], vertex);
            }
            for (int32_t& corner : object.faces[f].vertexIndex)
                corner = corner == int32_t(v) ? int32_t(vertex) : corner;
        }
        for (int k = 0; k < sets; ++k) {
            pending.add(sums[k], clusterVertex[k]);
            clusterVertex[k] = none;
        }
    }
    pending.finish();
}

}  // namespace

bool smoothByGroups(MeshObject& object) {
    SmoothingScratch scratch;
    return smoothByGroups(object, scratch);
}

bool smoothByGroups(MeshObject& object, SmoothingScratch& scratch) {
    const std::vector<uint32_t>& masks = object.smoothingGroups;
    if (masks.empty() || !object.faces || !object.verts || object.numVerts <= 0 ||
        masks.size() != size_t(object.numFaces))
        return false;
    const uint32_t count = uint32_t(object.numVerts);
    std::unique_ptr<Vec3[]> scaled =
        shapeAtUnitScale(object.verts, object.numVerts, object.faces, object.numFaces);
    FacesAround around = facesAround(object, scaled ? scaled.get() : object.verts, count, scratch);
    uint8_t* setAt = scratch.setAt.take(around.start[count]);
    const uint64_t copies = findSets(object, around, count, setAt);
    if (copies > uint64_t(std::numeric_limits<int32_t>::max()) - count) return false;
    const uint32_t total = count + uint32_t(copies);
    if (total > count) growVertexArrays(object, count, total);
    delete[] object.normals;
    object.normals = new Vec3[total];
    assignDrawnVertices(object, around, count, setAt);
    return true;
}
