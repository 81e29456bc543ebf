/*
 * Frees the heap arrays of one mesh object or of a whole model.
 */
#include "import3ds/model_data.h"

void releaseObjectArrays(MeshObject& object) {
    delete[] object.verts;
    delete[] object.normals;
    delete[] object.texVerts;
    delete[] object.faces;
    // Nulled because delete[] ignores null, so a repeated release does nothing.
    object.verts = nullptr;
    object.normals = nullptr;
    object.texVerts = nullptr;
    object.faces = nullptr;
}

void releaseModelData(ModelData& model) {
    // Taken by reference: nulling a copy would leave the stored pointers dangling.
    for (MeshObject& object : model.objects) releaseObjectArrays(object);
}
