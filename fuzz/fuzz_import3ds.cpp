// libFuzzer entry point of the .3ds importer: each input is written to a file of this process
// and imported, then read again keeping no objects, as pictures read files; the boxes the
// import shows are collected and dropped.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "platform/console/console.h"

namespace {

const std::string& inputPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : P_tmpdir) + "/fuzz_import3ds-" +
               std::to_string(getpid()) + ".3ds";
    }();
    return path;
}

bool writeInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The objects as a reading that keeps none sees them (each released as it is handed over)
// must be the kept model's: as many, with their faces, and the same counts and materials.
void checkDroppedReading(const ModelData& kept) {
    ModelData dropped;
    std::vector<int32_t> faces;
    ModelImporter importer;
    importer.quiet = true;
    importer.keepsObjects = false;
    importer.objectRead = [&faces](ModelData&, MeshObject& object) {
        faces.push_back(object.numFaces);
        releaseObjectArrays(object);
    };
    importer.import(dropped, inputPath().c_str());
    if (!dropped.objects.empty() || dropped.objectCount != kept.objectCount ||
        dropped.materialCount != kept.materialCount ||
        dropped.materials.size() != kept.materials.size())
        std::abort();
    if (faces.size() != kept.objects.size()) std::abort();
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i] != kept.objects[i].numFaces) std::abort();
    releaseModelData(dropped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeInput(data, size)) return 0;
    ModelData model;
    {
        ModelImporter importer;
        importer.import(model, inputPath().c_str());
    }
    checkDroppedReading(model);
    releaseModelData(model);
    console::takeBoxes();
    return 0;
}
