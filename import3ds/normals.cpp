#include "import3ds/normals.h"

#include <cmath>

namespace {

Vec3 difference(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Four floats added or divided lane by lane in one instruction; each lane rounds exactly as
// the same operation on one float does, so every result keeps the bits of the plain form.
typedef float Float4 __attribute__((vector_size(16)));

// The face's (p0 - p2) x (p2 - p1), with a count of one face in the fourth lane (a count stays
// exact in a float up to 2^24 faces).
Float4 faceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Vec3 n = cross(difference(p0, p2), difference(p2, p1));
    return Float4{n.x, n.y, n.z, 1.0f};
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

// One visit per face: its normal goes to each distinct vertex it names, so every vertex still
// adds its faces in ascending order, as a scan of all faces per vertex would.
void computeObjectNormals(MeshObject& object) {
    int32_t numVerts = object.numVerts > 0 ? object.numVerts : 0;
    int32_t numFaces = object.faces && object.verts && object.numFaces > 0 ? object.numFaces : 0;
    object.normals = new Vec3[numVerts]();
    Float4* sums = new Float4[numVerts]();
    const Vec3* verts = object.verts;
    const uint32_t count = uint32_t(numVerts);
    for (int32_t j = 0; j < numFaces; ++j) {
        const Face& face = object.faces[j];
        int32_t a = face.vertexIndex[0], b = face.vertexIndex[1], c = face.vertexIndex[2];
        // A face naming a vertex the object lacks contributes nothing (negative indices fail
        // the unsigned comparison too).
        if (!(uint32_t(a) < count && uint32_t(b) < count && uint32_t(c) < count)) continue;
        Float4 normal = faceNormal(verts[a], verts[b], verts[c]);
        sums[a] += normal;
        if (b != a) sums[b] += normal;
        if (c != a && c != b) sums[c] += normal;
    }
    for (int32_t i = 0; i < numVerts; ++i) object.normals[i] = finishNormal(sums[i]);
    delete[] sums;
}

}  // namespace

void computeVertexNormals(ModelData& model) {
    for (int32_t i = 0; i < model.objectCount; ++i) computeObjectNormals(model.objects[i]);
}
