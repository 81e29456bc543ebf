#include "model/model.h"

#include <cstring>
#include <string>

#include "model/textures.h"
#include "platform/ascii.h"
#include "state/globals.h"

namespace {

const int textureSlots = 100;

// The characters after the first '.' of the name, at most five, letters A to Z lower-cased.
std::string textureExtension(const std::string& fileName) {
    size_t dot = fileName.find('.');
    if (dot == std::string::npos) return std::string();
    return platform::loweredAscii(fileName.substr(dot + 1, 5));
}

void loadMaterialTextures(ModelData& modelData, GLuint textureIds[textureSlots]) {
    int32_t count = modelData.materialCount;
    if (size_t(count) > modelData.materials.size()) count = int32_t(modelData.materials.size());
    for (int32_t i = 0; i < count; ++i) {
        std::string fileName = storedName(modelData.materials[i].textureFile);
        if (fileName.empty()) continue;
        std::string extension = textureExtension(fileName);
        std::string path = "data/" + fileName;
        // Every material's type is checked, but only the first hundred have a texture slot:
        // the files of later ones are not read, and those materials stay untextured.
        bool hasSlot = i < textureSlots;
        if (extension == "bmp") {
            if (hasSlot) createBmpTexture(textureIds, path.c_str(), i);
        } else if (extension == "jpg" || extension == "jpeg") {
            if (hasSlot) createJpegTexture(path.c_str(), &textureIds[i]);
        } else {
            sceneError = 1;
        }
    }
}

// Files opened by name: every material's texture from near the model; the first hundred also
// fill the table that the per-object drawing uses.
void useNearModelTextures(const char* path, const ModelData& modelData, GLuint textureIds[textureSlots],
                          std::vector<MaterialTexture>& materialTextures) {
    materialTextures = loadNearModelTextures(path, modelData);
    for (size_t i = 0; i < materialTextures.size() && i < size_t(textureSlots); ++i)
        textureIds[i] = materialTextures[i].name;
}

}  // namespace

Model::Model(const char* path, const ModelOptions& options) : Model(path, options, ReadOnly{}) {
    addTexturesAndPrepare();
}

Model::Model(const char* path, const ModelOptions& options, ReadOnly)
    : DrawableModel(options.materialGroups), importer(), options(options), path(path) {
    importer.messageBoxes = options.messageBoxes;
    importer.smoothsByGroups = options.smoothingGroups;
    importer.chunksEndWithTheirParent = options.chunksEndWithTheirParent;
    importer.import(modelData, path);
}

void Model::addTexturesAndPrepare() {
    if (options.textures == ModelOptions::Textures::NearModel)
        useNearModelTextures(path.c_str(), modelData, textureIds, materialTextures);
    else
        loadMaterialTextures(modelData, textureIds);
    prepare();
}

ModelLoadProblem Model::loadProblem() const {
    if (importer.fileNotOpened) return ModelLoadProblem::CannotOpen;
    if (importer.notA3ds) return ModelLoadProblem::NotA3ds;
    return ModelLoadProblem::None;
}
