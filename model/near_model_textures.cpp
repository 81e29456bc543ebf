// The textures of files opened by name: found near the model, read by content, uploaded with
// their alpha. Problems are one line on standard error each, never a box.
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "model/material_drawing.h"
#include "model/picture.h"
#include "model/texture_lookup.h"

namespace {

std::string storedName(const char (&field)[255]) { return std::string(field, strnlen(field, sizeof field)); }

// A map's amount below 1 mixes the picture with the diffuse colour; done once, in the texels.
void mixWithDiffuse(Picture& picture, const uint8_t (&diffuse)[3], float amount) {
    const size_t channels = size_t(picture.channels);
    for (size_t at = 0; at < picture.pixels.size(); at += channels)
        for (size_t c = 0; c < 3; ++c)
            picture.pixels[at + c] = uint8_t(diffuse[c] * (1 - amount) + picture.pixels[at + c] * amount + 0.5f);
}

MaterialTexture upload(const Picture& picture) {
    MaterialTexture texture;
    texture.alpha = picture.hasAlpha();
    GLenum format = texture.alpha ? GL_RGBA : GL_RGB;
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, texture.alpha ? GL_RGBA8 : GL_RGB8, picture.width,
                      picture.height, format, GL_UNSIGNED_BYTE, picture.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return texture;
}

void report(const std::string& modelPath, const std::string& stored, const std::string& what) {
    std::fprintf(stderr, "vertiko: %s: texture \"%s\" %s; its faces keep the material's colour\n",
                 modelPath.c_str(), stored.c_str(), what.c_str());
}

// What the textures of one model have found and spent so far.
struct TextureLoading {
    TextureFolders folders;
    std::set<std::string> reported;                  // stored names already on standard error
    std::set<std::string> unreadable;                // files found that could not be read
    std::map<std::string, MaterialTexture> shared;   // files uploaded at their full amount
    uint64_t bytesLimit;
    uint64_t bytesLeft;
};

// Reads and uploads the picture of one material. False after its line on standard error.
bool loadOne(const std::string& modelPath, const MaterialInfo& material, TextureLoading& loading,
             MaterialTexture& texture) {
    std::string stored = storedName(material.textureFile);
    std::string found = loading.folders.find(stored);
    std::string problem;
    Picture picture;
    if (found.empty()) {
        problem = "is not found near the model";
    } else if (loading.shared.count(found) && material.mapAmount >= 1) {
        texture = loading.shared[found];
        return true;
    } else if (loading.unreadable.count(found)) {
        problem = "(" + found + ") cannot be read";
    } else if (!readPictureFile(textureLookupPath(modelPath, found), picture, problem)) {
        loading.unreadable.insert(found);
        problem = "(" + found + ") " + problem;
    } else if (picture.pixels.size() > loading.bytesLeft) {
        problem = "(" + found + ") is left out: the model's pictures would take more than " +
                  std::to_string(loading.bytesLimit) + " bytes";
        loading.bytesLeft = 0;
    }
    if (!problem.empty()) {
        if (loading.reported.insert(stored).second) report(modelPath, stored, problem);
        return false;
    }
    loading.bytesLeft -= picture.pixels.size();
    if (material.mapAmount < 1) mixWithDiffuse(picture, material.color, material.mapAmount);
    texture = upload(picture);
    if (material.mapAmount >= 1) loading.shared[found] = texture;
    return true;
}

}  // namespace

std::vector<MaterialTexture> loadNearModelTextures(const std::string& modelPath,
                                                   const ModelData& modelData,
                                                   uint64_t pictureBytes) {
    std::vector<MaterialTexture> textures(modelData.materials.size());
    TextureLoading loading{TextureFolders(modelPath), {}, {}, {}, pictureBytes, pictureBytes};
    for (size_t i = 0; i < modelData.materials.size(); ++i) {
        const MaterialInfo& material = modelData.materials[i];
        if (material.textureFile[0] == 0) continue;
        loadOne(modelPath, material, loading, textures[i]);
    }
    return textures;
}
