// libFuzzer entry point of the whole model: each input is imported as a .3ds file, the texture
// names of its materials are cleared (image files are the image targets' business, and a
// material BMP that cannot be read ends the process), and the model is drawn solid and as
// wire frame into a small headless GL context, so the drawing guards see every hostile file.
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
        clearTextureNames(model.modelData);
        model.drawSolid();
        model.drawWireframe();
        glFinish();
    }
    scripted::reset();
    return 0;
}
