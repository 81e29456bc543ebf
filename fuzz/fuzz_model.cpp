// libFuzzer entry point of the whole model: each input is imported as a .3ds file, the texture
// names of its materials are cleared (image files are the image targets' business, and a
// material BMP that cannot be read ends the process), and the model is drawn solid and as
// wire frame into a small headless GL context, so the drawing guards see every hostile file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "import3ds/importer.h"
#include "model/model.h"
#include "platform/scripted/scripted.h"

namespace {

const fuzzfiles::WorkFolder& workFolder() {
    static const fuzzfiles::WorkFolder folder("fuzz_model");
    return folder;
}

scripted::GlContext& glContext() {
    static scripted::GlContext* context = new scripted::GlContext(16, 16);
    return *context;
}

// What every import leaves, whatever the file: counts that match the lists, a material id
// inside the list (or -1, or 0 with no materials), one finite normal per vertex, of unit
// length or zero, and arrays within the import's limit.
void checkModel(const ModelData& data, size_t fileSize) {
    if (size_t(data.objectCount) != data.objects.size()) std::abort();
    if (size_t(data.materialCount) != data.materials.size()) std::abort();
    uint64_t bytes = data.materials.size() * sizeof(MaterialInfo);
    for (const MeshObject& o : data.objects) {
        if (o.materialId < -1 || (o.materialId >= data.materialCount && o.materialId != 0)) {
            std::abort();
        }
        if (!o.normals) std::abort();
        for (int32_t i = 0; i < o.numVerts; ++i) {
            const Vec3& n = o.normals[i];
            float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (!std::isfinite(length)) std::abort();
            // Coordinates so small that their squares fall among the subnormal floats give
            // a length off by up to a factor of about 1.4 (the same bits as the direct pass).
            if (length != 0.0f && std::fabs(length - 1.0f) > 0.5f) std::abort();
        }
        bytes += sizeof(MeshObject) + uint64_t(o.numVerts) * sizeof(Vec3) * 2 +
                 uint64_t(o.numTexVerts) * sizeof(Vec2) + uint64_t(o.numFaces) * sizeof(Face);
    }
    if (bytes > std::max<uint64_t>(64 * uint64_t(fileSize), 64ull << 20)) std::abort();
}

void clearTextureNames(ModelData& modelData) {
    for (MaterialInfo& material : modelData.materials) material.textureFile[0] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzfiles::WorkFolder& folder = workFolder();
    if (!glContext().ok() || !folder.write("data/model.3ds", data, size)) return 0;
    fuzzfiles::InFolder inside(folder);
    if (!inside.ok()) return 0;
    {
        // A model of a file that does not exist is empty; the fuzzed file is imported into it,
        // as its constructor would, and drawn from there.
        Model model("data/absent.3ds");
        ModelImporter importer;
        importer.import(model.modelData, "data/model.3ds");
        checkModel(model.modelData, size);
        clearTextureNames(model.modelData);
        model.drawSolid();
        model.drawWireframe();
        glFinish();
    }
    {
        // The same file opened by name: its textures looked up near it (where only the model
        // itself lies) and its faces drawn by their face-material groups.
        Model byName("data/model.3ds", fileModelOptions());
        byName.drawSolid();
        byName.drawWireframe();
        glFinish();
    }
    scripted::reset();
    return 0;
}
