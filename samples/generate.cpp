/*
 * Creates the folder tree and then writes the font sheet, the textures and the models in that
 * order. Each step reports through the same error string, and the first failure stops the rest
 * while files already written stay.
 */
#include "samples/generate.h"

#include <sys/stat.h>

#include <cerrno>

#include "samples/font_sheet.h"
#include "samples/models.h"
#include "samples/textures.h"

namespace samples {

namespace {

bool makeFolder(const std::string& path) {
    // A path that already exists counts as success, so the data can be written again over an
    // earlier run.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeFont(const std::string& dataDir, const std::string& regular, const std::string& bold,
               std::string& error) {
    imagefile::Picture sheet;
    if (!renderFontSheet(regular, bold, fontSheetSize, sheet, error)) return false;
    std::string path = dataDir + "/font.bmp";
    if (imagefile::writeBytes(path, imagefile::bmp24(sheet))) return true;
    error = "cannot write " + path;
    return false;
}

bool writeModels(const std::string& modelDir, std::string& error) {
    for (const ModelFile& file : modelFiles()) {
        std::string path = modelDir + "/" + file.name;
        // Each model is built and encoded only when its turn comes, so a failed write skips the
        // work for those after it.
        if (!tds::writeFile(path, encode(file.build()))) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeDataFolder(const std::string& root, const std::string& regularFont,
                     const std::string& boldFont, std::string& error) {
    std::string dataDir = root + "/data", modelDir = dataDir + "/model";
    // Parents come first because mkdir creates a single level.
    if (!makeFolder(root) || !makeFolder(dataDir) || !makeFolder(modelDir)) {
        error = "cannot create " + modelDir;
        return false;
    }
    return writeFont(dataDir, regularFont, boldFont, error) && writeTextures(dataDir, error) &&
           writeModels(modelDir, error);
}

}  // namespace samples
