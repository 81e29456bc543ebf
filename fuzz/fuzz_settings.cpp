// libFuzzer entry point of the settings reader: each input becomes data/init.txt in a folder of
// this process, and readSettings reads it into a fresh Settings record.
#include <cstdint>
#include <cstdlib>

#include "app/shell.h"
#include "fuzz/fuzz_files.h"
#include "state/globals.h"

namespace {

const fuzzfiles::WorkFolder& workFolder() {
    static const fuzzfiles::WorkFolder folder("fuzz_settings");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzfiles::WorkFolder& folder = workFolder();
    if (!folder.write("data/init.txt", data, size)) return 0;
    Settings = SettingsRecord();
    bool ask = false;
    {
        fuzzfiles::InFolder inside(folder);
        if (!inside.ok()) return 0;
        ask = readSettings();
    }
    // The zero replacements of the last step hold for any file.
    if (Settings.width == 0 || Settings.height == 0 || Settings.colorBits == 0) std::abort();
    if (Settings.english != 0 && Settings.english != 1) std::abort();
    (void)ask;
    return 0;
}
