// libFuzzer entry point of the texture lookup: each input is a stored texture name (up to its
// first zero byte, at most 254 bytes, as a material holds it), looked up for a model in a fixed
// tree that has pictures inside and outside the searched folders, a folder and a FIFO named
// like pictures. A result must be a regular file directly inside one of the searched folders.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_files.h"
#include "model/texture_lookup.h"

namespace {

namespace fs = std::filesystem;

const char* const searched[] = {"game/models", "game/models/maps", "game/models/textures",
                                "game/models/Images", "game/textures", "game/MAPS", "game/images"};

void touch(const fuzzfiles::WorkFolder& folder, const std::string& relative) {
    fs::create_directories(fs::path(folder.file(relative.c_str())).parent_path());
    folder.write(relative.c_str(), reinterpret_cast<const uint8_t*>("x"), 1);
}

const fuzzfiles::WorkFolder& tree() {
    static const fuzzfiles::WorkFolder folder("fuzz_lookup");
    static bool built = false;
    if (!built) {
        for (const char* file : {"game/models/a.tga", "game/models/B.PNG", "game/models/maps/c.rgb",
                                 "game/models/textures/d.jpg", "game/models/Images/e.bmp",
                                 "game/textures/f.sgi", "game/MAPS/g.bw", "game/images/h.rgba",
                                 "game/secret.tga", "game/other/i.tga", "outside.tga",
                                 "game/models/deeper/j.tga", "game/models/k.txt"})
            touch(folder, file);
        fs::create_directories(folder.file("game/models/dir.tga"));
        mkfifo(folder.file("game/models/fifo.tga").c_str(), 0600);
        built = true;
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzfiles::WorkFolder& folder = tree();
    size_t length = strnlen(reinterpret_cast<const char*>(data), size < 254 ? size : 254);
    std::string stored(reinterpret_cast<const char*>(data), length);
    std::string modelPath = folder.file("game/models/m.3ds");
    std::string found = findTextureNearModel(modelPath, stored);
    if (found.empty()) return 0;
    std::error_code error;
    fs::path file = fs::canonical(textureLookupPath(modelPath, found), error);
    if (error || !fs::is_regular_file(file)) std::abort();
    for (const char* allowed : searched)
        if (file.parent_path() == fs::canonical(folder.file(allowed))) return 0;
    std::abort();
}
