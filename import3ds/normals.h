// One smooth normal per vertex: the normalised sum of the normals of the faces that use it.
#pragma once

#include <cstddef>
#include <memory>

#include "import3ds/model_data.h"

// Gives every object of the model its normals array (numVerts entries). Each vertex sums the
// unnormalised normals of its faces in ascending face order, a face counting once however many
// of its corners name the vertex; the sum is divided by the negated count and normalised.
// A face with an index outside the vertex list contributes nothing. A vertex whose sum has no
// usable length (zero, or not finite) gets the zero vector. An object whose used vertices are
// far larger or smaller than ordinary ones has its normals made from its vertices at unit scale
// (unit_scale.h), so that they do not depend on its scale.
void computeVertexNormals(ModelData& model);

// The same for one object: gives it its normals array.
void computeObjectNormals(MeshObject& object);

// What a reader learns of an object's faces while reading them: the highest corner index, and
// whether a face names one vertex at two or three corners.
struct FaceSummary {
    uint32_t highestCorner = 0;
    bool repeatsACorner = false;
};

// computeObjectNormals for faces the summary describes. The same normals, sooner when no face
// repeats a corner and every corner lies below the last vertex.
void computeObjectNormals(MeshObject& object, const FaceSummary& faces);

// Normals by the object's smoothing groups (one 32-bit mask per face), for files opened by
// name. At each vertex the faces around it fall into clusters: two faces are in one cluster
// when their masks share a bit, directly or through other faces of that vertex. A cluster's
// corners share one normal, made from its faces' normals as computeObjectNormals makes a
// vertex's from all of them; a face of mask 0 is flat, its corners taking its own normal.
// Each vertex keeps its place for its first cluster; each further cluster (and each flat face
// but the first) gets a copy of the vertex (position and texture coordinate) appended to the
// arrays (and counted in copiedVerts), and the faces name the copies. Faces with a corner outside the vertex list keep
// their corners. Gives the object its normals array (replacing any it has), so the object
// needs no computeObjectNormals first; returns false, leaving the object as it is, when it has
// no masks (or a mask count other than its face count), or when its vertices and copies would
// pass the largest vertex count. Linear in the number of faces.
bool smoothByGroups(MeshObject& object);

// The work memory of smoothByGroups, kept from one object to the next: its arrays grow to the
// largest object met and are taken again, uninitialised, by the next one, so that an import of
// many objects does not allocate (and fault in) fresh memory for each.
template <typename T>
struct ScratchArray {
    std::unique_ptr<T[]> data;
    size_t capacity = 0;
    T* take(size_t n) {
        if (n > capacity) {
            data.reset(new T[n]);
            capacity = n;
        }
        return data.get();
    }
};
typedef float SmoothingFloat4 __attribute__((vector_size(16)));
struct SmoothingScratch {
    ScratchArray<uint32_t> start, at;
    ScratchArray<SmoothingFloat4> faceNormals;
    ScratchArray<uint8_t> setAt;
};
bool smoothByGroups(MeshObject& object, SmoothingScratch& scratch);
