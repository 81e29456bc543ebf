#include "import3ds/model_data.h"

void releaseModelData(ModelData& model) {
    for (MeshObject& object : model.objects) {
        delete[] object.verts;
        delete[] object.normals;
        delete[] object.texVerts;
        delete[] object.faces;
        object.verts = nullptr;
        object.normals = nullptr;
        object.texVerts = nullptr;
        object.faces = nullptr;
    }
}
