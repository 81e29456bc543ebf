/*
 * Computes one normal per vertex for each object of a model by brute force. Each face's cross
 * product is worked out once and kept; then every vertex scans the whole face list, averages the
 * products of the faces naming it and scales the result to length 1. Faces with an index out of
 * range, or in an object without a vertex list, take no part. The normals arrays are newly
 * allocated and stay with the model.
 */
#include "tests/import3ds/reference_normals.h"

#include <cmath>

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3 divide(const Vec3& a, float s) { return Vec3{a.x / s, a.y / s, a.z / s}; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Normalisation; a length of zero or one that is not finite gives the zero vector.
Vec3 normalise(const Vec3& a) {
    float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (length == 0.0f || !std::isfinite(length)) return Vec3{};
    return divide(a, length);
}

bool usable(const MeshObject& object, const Face& face) {
    if (!object.verts) return false;
    for (int32_t index : face.vertexIndex)
        if (index < 0 || index >= object.numVerts) return false;
    return true;
}

void objectNormals(MeshObject& object) {
    int32_t numFaces = object.faces ? object.numFaces : 0;
    Vec3* faceNormals = new Vec3[numFaces > 0 ? numFaces : 0];
    bool* faceUsable = new bool[numFaces > 0 ? numFaces : 0];
    object.normals = new Vec3[object.numVerts > 0 ? object.numVerts : 0];
    for (int32_t j = 0; j < numFaces; ++j) {
        const Face& f = object.faces[j];
        faceUsable[j] = usable(object, f);
        if (!faceUsable[j]) continue;
        Vec3 p0 = object.verts[f.vertexIndex[0]];
        Vec3 p1 = object.verts[f.vertexIndex[1]];
        Vec3 p2 = object.verts[f.vertexIndex[2]];
        // Points to the back of a counter-clockwise face: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives z
        // = -1. The division by a negative count below turns it round.
        faceNormals[j] = cross(sub(p0, p2), sub(p2, p1));
    }
    for (int32_t i = 0; i < object.numVerts; ++i) {
        Vec3 sum{0, 0, 0};
        int shared = 0;
        for (int32_t k = 0; k < numFaces; ++k) {
            const Face& f = object.faces[k];
            if (!faceUsable[k]) continue;
            // A face counts once, however many of its corners name the vertex.
            if (f.vertexIndex[0] == i || f.vertexIndex[1] == i || f.vertexIndex[2] == i) {
                sum = add(sum, faceNormals[k]);
                shared = shared + 1;
            }
        }
        // Scaling to length 1 undoes the average, but dividing first changes the rounding, and the
        // results are compared bit for bit.
        object.normals[i] = shared == 0 ? Vec3{} : normalise(divide(sum, float(-shared)));
    }
    delete[] faceUsable;
    delete[] faceNormals;
}

}  // namespace

void referenceVertexNormals(ModelData& model) {
    for (int32_t i = 0; i < model.objectCount; ++i) objectNormals(model.objects[i]);
}
