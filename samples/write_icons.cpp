// vertiko-icons: writes the program's icon for the desktop's hicolor theme.
//   vertiko-icons OUTPUT_DIR
// creates OUTPUT_DIR/NxN/apps/vertiko.png for every size of iconSizes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/png_file.h"
#include "resources/icon.h"

namespace {

const int iconSizes[] = {16, 32, 48, 64, 128, 256};

// Makes the folder chain for one size and writes that PNG. A folder that already exists is no
// failure for create_directories, so the program can run again on the same output directory. On
// failure the text for the user is left in error.
bool writeIcon(const std::string& root, int side, std::string& error) {
    std::string size = std::to_string(side);
    std::string folder = root + "/" + size + "x" + size + "/apps";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot create " + folder;
        return false;
    }
    resources::IconImage picture = resources::programIconPicture(side);
    std::string path = folder + "/vertiko.png";
    const bool bottomRowFirst = false;
    return platform::writePngFile(path.c_str(), side, side, 4, picture.rgba.data(), bottomRowFirst,
                                  error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vertiko-icons OUTPUT_DIR\n");
        return 2;
    }
    std::string error;
    // Stops at the first size that fails and exits with 1, against 2 for wrong usage; the smaller
    // sizes already written stay on disk.
    for (int side : iconSizes) {
        if (writeIcon(argv[1], side, error)) continue;
        std::fprintf(stderr, "vertiko-icons: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
