// vertiko-icon-file: writes the program's icon resource as an icon file, for the Windows
// build's resource script.
//   vertiko-icon-file OUTPUT.ico
#include <cstdio>

#include "resources/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vertiko-icon-file OUTPUT.ico\n");
        return 2;
    }
    const std::vector<uint8_t>& icon = resources::iconResource(resources::programIconId);
    FILE* out = std::fopen(argv[1], "wb");
    bool written = out != nullptr && !icon.empty() &&
                   std::fwrite(icon.data(), 1, icon.size(), out) == icon.size();
    if (out != nullptr && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "vertiko-icon-file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
