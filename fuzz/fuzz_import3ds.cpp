// libFuzzer entry point of the .3ds importer: each input is written to a file of this process
// and imported; the boxes the import shows are collected and dropped.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeInput(data, size)) return 0;
    ModelData model;
    {
        ModelImporter importer;
        importer.import(model, inputPath().c_str());
    }
    releaseModelData(model);
    console::takeBoxes();
    return 0;
}
