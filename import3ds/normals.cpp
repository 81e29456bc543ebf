#include "import3ds/normals.h"

#include <cmath>

namespace {

Vec3 difference(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void addTo(Vec3& sum, const Vec3& v) {
    sum.x = sum.x + v.x;
    sum.y = sum.y + v.y;
    sum.z = sum.z + v.z;
}

bool indexInRange(int32_t index, int32_t numVerts) { return index >= 0 && index < numVerts; }

// The face's (p0 - p2) x (p2 - p1), or false when it names a vertex the object lacks.
bool faceNormal(const MeshObject& object, const Face& face, Vec3& normal) {
    const int32_t* corner = face.vertexIndex;
    if (!object.verts) return false;
    for (int i = 0; i < 3; ++i)
        if (!indexInRange(corner[i], object.numVerts)) return false;
    const Vec3& p0 = object.verts[corner[0]];
    const Vec3& p1 = object.verts[corner[1]];
    const Vec3& p2 = object.verts[corner[2]];
    normal = cross(difference(p0, p2), difference(p2, p1));
    return true;
}

// The sum divided by the negated count, then normalised; the zero vector when the length is
// zero or not finite (also when no face uses the vertex).
Vec3 finishNormal(const Vec3& sum, int shared) {
    if (shared == 0) return Vec3{};
    float s = float(-shared);
    Vec3 v{sum.x / s, sum.y / s, sum.z / s};
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f || !std::isfinite(length)) return Vec3{};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

// One visit per face: its normal goes to each distinct vertex it names, so every vertex still
// adds its faces in ascending order, as a scan of all faces per vertex would.
void computeObjectNormals(MeshObject& object) {
    int32_t numVerts = object.numVerts > 0 ? object.numVerts : 0;
    int32_t numFaces = object.faces && object.numFaces > 0 ? object.numFaces : 0;
    object.normals = new Vec3[numVerts]();
    int* shared = new int[numVerts]();
    for (int32_t j = 0; j < numFaces; ++j) {
        const Face& face = object.faces[j];
        Vec3 normal;
        if (!faceNormal(object, face, normal)) continue;
        int32_t a = face.vertexIndex[0], b = face.vertexIndex[1], c = face.vertexIndex[2];
        addTo(object.normals[a], normal);
        ++shared[a];
        if (b != a) {
            addTo(object.normals[b], normal);
            ++shared[b];
        }
        if (c != a && c != b) {
            addTo(object.normals[c], normal);
            ++shared[c];
        }
    }
    for (int32_t i = 0; i < numVerts; ++i)
        object.normals[i] = finishNormal(object.normals[i], shared[i]);
    delete[] shared;
}

}  // namespace

void computeVertexNormals(ModelData& model) {
    for (int32_t i = 0; i < model.objectCount; ++i) computeObjectNormals(model.objects[i]);
}
