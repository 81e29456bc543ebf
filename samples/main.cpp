// vertiko-samples: writes the viewer's demo data folder.
//   vertiko-samples OUTPUT_DIR REGULAR_FONT.ttf BOLD_FONT.ttf
// creates OUTPUT_DIR/data with font.bmp, the textures and model/ with the ten models.
#include <cstdio>
#include <string>

#include "samples/generate.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vertiko-samples OUTPUT_DIR REGULAR_FONT BOLD_FONT\n");
        return 2;
    }
    std::string error;
    if (samples::writeDataFolder(argv[1], argv[2], argv[3], error)) return 0;
    std::fprintf(stderr, "vertiko-samples: %s\n", error.c_str());
    return 1;
}
