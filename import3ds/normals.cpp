#include "import3ds/normals.h"

#include <cmath>
#include <limits>
#ifdef __SSE__
#include <xmmintrin.h>
#endif

namespace {

// Four floats (or four 32-bit masks) handled lane by lane in one instruction; each lane rounds
// exactly as the same operation on one float does, so every result keeps the bits of the plain
// form.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

// Lanes of a and b (b's lanes counted 4 to 7) in the order given; the two compilers spell
// the shuffle differently.
template <int i, int j, int k, int l>
Float4 pickLanes(Float4 a, Float4 b) {
#ifdef __clang__
    return __builtin_shufflevector(a, b, i, j, k, l);
#else
    return __builtin_shuffle(a, b, Mask4{i, j, k, l});
#endif
}

Float4 squareRoot(Float4 v) {
#ifdef __SSE__
    return _mm_sqrt_ps(v);
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// The face's (p0 - p2) x (p2 - p1) from points whose fourth lane is zero, with a count of one
// face in the fourth lane (a count stays exact in a float up to 2^24 faces). Each lane of the
// product computes what the scalar cross product computes for that component.
Float4 faceNormal(Float4 p0, Float4 p1, Float4 p2) {
    Float4 a = p0 - p2, b = p2 - p1;
    Float4 n = pickLanes<1, 2, 0, 3>(a, a) * pickLanes<2, 0, 1, 3>(b, b) -
               pickLanes<2, 0, 1, 3>(a, a) * pickLanes<1, 2, 0, 3>(b, b);
    // The fourth lane is +0 (0 * 0 - 0 * 0), all bits clear: setting the bits of 1.0f makes it
    // one without touching the other lanes.
    const Mask4 oneInLastLane = {0, 0, 0, 0x3F800000};
    return Float4(Mask4(n) | oneInLastLane);
}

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

// finishNormal on four vertices at once, component by component. Lanes that end as the zero
// vector divide by one instead (no division by zero) and are cleared at the end.
void finishFourNormals(const Float4* sums, Vec3* normals) {
    const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    const float infinity = std::numeric_limits<float>::infinity();
    const Float4 infinite = {infinity, infinity, infinity, infinity};
    // Four {x, y, z, count} sums turned into the four x, the four y, the four z, the counts.
    Float4 xy01 = pickLanes<0, 4, 1, 5>(sums[0], sums[1]);
    Float4 xy23 = pickLanes<0, 4, 1, 5>(sums[2], sums[3]);
    Float4 zc01 = pickLanes<2, 6, 3, 7>(sums[0], sums[1]);
    Float4 zc23 = pickLanes<2, 6, 3, 7>(sums[2], sums[3]);
    Float4 x = pickLanes<0, 1, 4, 5>(xy01, xy23);
    Float4 y = pickLanes<2, 3, 6, 7>(xy01, xy23);
    Float4 z = pickLanes<0, 1, 4, 5>(zc01, zc23);
    Float4 faces = pickLanes<2, 3, 6, 7>(zc01, zc23);
    Mask4 used = faces != zero;
    faces = used ? -faces : one;
    x /= faces;
    y /= faces;
    z /= faces;
    Float4 length = squareRoot(x * x + y * y + z * z);
    // NaN fails both comparisons.
    Mask4 usable = used & (length > zero) & (length < infinite);
    length = usable ? length : one;
    x = usable ? x / length : zero;
    y = usable ? y / length : zero;
    z = usable ? z / length : zero;
    for (int k = 0; k < 4; ++k) normals[k] = Vec3{x[k], y[k], z[k]};
}

// One visit per face: its normal goes to each distinct vertex it names, so every vertex still
// adds its faces in ascending order, as a scan of all faces per vertex would.
void computeObjectNormals(MeshObject& object) {
    int32_t numVerts = object.numVerts > 0 ? object.numVerts : 0;
    int32_t numFaces = object.faces && object.verts && object.numFaces > 0 ? object.numFaces : 0;
    object.normals = new Vec3[numVerts];
    // The vertices widened to four lanes, so that a face loads each corner in one piece.
    Float4* points = new Float4[numFaces > 0 ? numVerts : 0];
    for (int32_t i = 0; i < numVerts && numFaces > 0; ++i) {
        const Vec3& v = object.verts[i];
        points[i] = Float4{v.x, v.y, v.z, 0.0f};
    }
    Float4* sums = new Float4[numVerts]();
    const Face* faces = object.faces;
    const uint32_t count = uint32_t(numVerts);
    for (int32_t j = 0; j < numFaces; ++j) {
        int32_t a = faces[j].vertexIndex[0], b = faces[j].vertexIndex[1],
                c = faces[j].vertexIndex[2];
        // A face naming a vertex the object lacks contributes nothing (negative indices fail
        // the unsigned comparison too).
        if (!(uint32_t(a) < count && uint32_t(b) < count && uint32_t(c) < count)) continue;
        Float4 normal = faceNormal(points[a], points[b], points[c]);
        sums[a] += normal;
        if (b != a) sums[b] += normal;
        if (c != a && c != b) sums[c] += normal;
    }
    int32_t i = 0;
    for (; i + 4 <= numVerts; i += 4) finishFourNormals(sums + i, object.normals + i);
    for (; i < numVerts; ++i) object.normals[i] = finishNormal(sums[i]);
    delete[] points;
    delete[] sums;
}

}  // namespace

void computeVertexNormals(ModelData& model) {
    for (int32_t i = 0; i < model.objectCount; ++i) computeObjectNormals(model.objects[i]);
}
