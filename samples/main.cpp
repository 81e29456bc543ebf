// vertiko-samples: writes the viewer's demo data folder.
//   vertiko-samples OUTPUT_DIR REGULAR_FONT.ttf BOLD_FONT.ttf
// creates OUTPUT_DIR/data with font.bmp, the textures and model/ with the ten models.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "samples/font_sheet.h"
#include "samples/models.h"
#include "samples/textures.h"

namespace {

bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeFont(const std::string& dataDir, const char* regular, const char* bold) {
    imagefile::Picture sheet;
    std::string error;
    if (!samples::renderFontSheet(regular, bold, 512, sheet, error)) {
        std::fprintf(stderr, "vertiko-samples: %s\n", error.c_str());
        return false;
    }
    return imagefile::writeBytes(dataDir + "/font.bmp", imagefile::bmp24(sheet));
}

bool writeModels(const std::string& modelDir) {
    for (const samples::ModelFile& file : samples::modelFiles()) {
        samples::ModelSpec model = file.build();
        std::string path = modelDir + "/" + file.name;
        if (!tds::writeFile(path, samples::encode(model))) {
            std::fprintf(stderr, "vertiko-samples: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vertiko-samples OUTPUT_DIR REGULAR_FONT BOLD_FONT\n");
        return 2;
    }
    std::string dataDir = std::string(argv[1]) + "/data";
    std::string modelDir = dataDir + "/model";
    if (!makeFolder(argv[1]) || !makeFolder(dataDir) || !makeFolder(modelDir)) {
        std::fprintf(stderr, "vertiko-samples: cannot create %s\n", modelDir.c_str());
        return 1;
    }
    std::string error;
    if (!writeFont(dataDir, argv[2], argv[3])) return 1;
    if (!samples::writeTextures(dataDir, error)) {
        std::fprintf(stderr, "vertiko-samples: %s\n", error.c_str());
        return 1;
    }
    return writeModels(modelDir) ? 0 : 1;
}
