// The textures of files opened by name: found near the model, read by content, uploaded with
// their alpha. Problems are one line on standard error each, never a box.
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "model/material_drawing.h"
#include "model/picture.h"
#include "model/texture_lookup.h"
#include "model/textures.h"
#include "platform/shown_text.h"

namespace {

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
    if (texture.alpha)
        uploadCoverageKeepingMipmaps(picture.pixels.data(), picture.width, picture.height);
    else
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, picture.width, picture.height, format,
                          GL_UNSIGNED_BYTE, picture.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return texture;
}

uint64_t powerOfTwoAtLeast(uint32_t side) {
    uint64_t power = 1;
    while (power < side) power *= 2;
    return power;
}

// What the GL keeps of a texture made from a picture of these sides: the mipmap builder scales
// it to sides that are powers of two, and the driver keeps four bytes a texel over every level
// (a third more than the largest).
uint64_t keptBytes(uint32_t width, uint32_t height) {
    return powerOfTwoAtLeast(width) * powerOfTwoAtLeast(height) * 4 * 4 / 3;
}

// What the mipmap builder holds beside the picture while it runs: the picture scaled to powers
// of two, or the levels it halves down. A picture with alpha is built by the builder that keeps
// its coverage, which holds a level, the next one and that one's coverage-scaled copy: half as
// much again.
uint64_t builderBytes(uint32_t width, uint32_t height, int channels) {
    uint64_t level = powerOfTwoAtLeast(width) * powerOfTwoAtLeast(height) * uint64_t(channels);
    return channels == 4 ? level + level / 2 : level;
}

uint64_t decodedBytes(uint32_t width, uint32_t height, int channels) {
    return uint64_t(width) * height * uint64_t(channels);
}

// The materials that name one file found near the model, in material order.
struct FileUse {
    std::string found;
    std::vector<size_t> materials;
};

// Materials of the same amount and colour share the texture mixed for them; every amount of
// 100 % or more shares the picture as it is.
typedef std::tuple<float, uint8_t, uint8_t, uint8_t> Mix;

Mix mixOf(const MaterialInfo& material) {
    if (material.mapAmount >= 1) return Mix(1.0f, 0, 0, 0);
    return Mix(material.mapAmount, material.color[0], material.color[1], material.color[2]);
}

// What the textures of one model have found and spent so far.
struct TextureLoading {
    const std::string& modelPath;
    const ModelData& modelData;
    std::vector<MaterialTexture>& textures;
    TextureWork& work;
    uint64_t bytesLimit;
    uint64_t keptSoFar = 0;                  // by the textures made
    std::set<std::string> reported;          // stored names already on standard error

    void report(size_t material, const std::string& what) {
        std::string stored = storedName(modelData.materials[material].textureFile);
        if (!reported.insert(stored).second) return;
        std::fprintf(stderr, "vertiko: %s: texture %s %s; its faces keep the material's colour\n",
                     platform::escapedText(modelPath).c_str(), platform::quotedText(stored).c_str(),
                     what.c_str());
    }
    void reportAll(const FileUse& use, const std::string& what) {
        for (size_t material : use.materials) report(material, "(" + platform::escapedText(use.found) + ") " + what);
    }
    std::string leftOut() const {
        return "is left out: the model's pictures would take more than " + std::to_string(bytesLimit) + " bytes";
    }
    // Takes the bytes held beside the textures kept, when they fit.
    bool fits(uint64_t heldBeside) {
        if (keptSoFar + heldBeside > bytesLimit) return false;
        work.mostBytesHeld = std::max(work.mostBytesHeld, keptSoFar + heldBeside);
        return true;
    }
};

// The files the materials name, in the order of the first material naming each; materials
// whose texture is not found get their line here.
std::vector<FileUse> fileUsesOf(TextureLoading& loading) {
    TextureFolders folders(loading.modelPath);
    std::vector<FileUse> uses;
    std::map<std::string, size_t> useOf;
    const std::vector<MaterialInfo>& materials = loading.modelData.materials;
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].textureFile[0] == 0) continue;
        std::string found = folders.find(storedName(materials[i].textureFile));
        if (found.empty()) {
            loading.report(i, "is not found near the model");
            continue;
        }
        auto known = useOf.emplace(found, uses.size());
        if (known.second) uses.push_back(FileUse{found, {}});
        uses[known.first->second].materials.push_back(i);
    }
    return uses;
}

// The bytes held while one texture is made from a decoded picture of this size, the picture
// included: with its mixed copy when the material mixes, the builder's copies and the texture.
uint64_t textureBytes(uint32_t width, uint32_t height, int channels, const MaterialInfo& material) {
    uint64_t picture = decodedBytes(width, height, channels);
    uint64_t mixedCopy = material.mapAmount < 1 ? picture : 0;
    return picture + mixedCopy + builderBytes(width, height, channels) + keptBytes(width, height);
}

// Decodes the file once, refused from its header when even its first texture cannot fit.
bool decodeFile(TextureLoading& loading, const FileUse& use, Picture& picture) {
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!readPictureBytes(textureLookupPath(loading.modelPath, use.found), bytes, problem)) {
        loading.reportAll(use, problem);
        return false;
    }
    PictureSize claimed;
    if (claimedPictureSize(bytes.data(), bytes.size(), use.found, claimed) &&
        !loading.fits(textureBytes(claimed.width, claimed.height, claimed.channels,
                                   loading.modelData.materials[use.materials.front()]))) {
        loading.reportAll(use, loading.leftOut());
        return false;
    }
    ++loading.work.picturesDecoded;
    if (!decodePicture(bytes.data(), bytes.size(), use.found, picture, problem)) {
        loading.reportAll(use, problem);
        return false;
    }
    return true;
}

// The textures of every material naming one file, each mix made once from the one decoded
// picture, while the budget lasts.
void loadFile(TextureLoading& loading, const FileUse& use) {
    Picture picture;
    if (!decodeFile(loading, use, picture)) return;
    const uint32_t width = uint32_t(picture.width), height = uint32_t(picture.height);
    std::map<Mix, MaterialTexture> made;
    for (size_t material : use.materials) {
        const MaterialInfo& info = loading.modelData.materials[material];
        Mix mix = mixOf(info);
        auto done = made.find(mix);
        if (done != made.end()) {
            loading.textures[material] = done->second;
            continue;
        }
        if (!loading.fits(textureBytes(width, height, picture.channels, info))) {
            loading.report(material, "(" + platform::escapedText(use.found) + ") " + loading.leftOut());
            continue;
        }
        MaterialTexture texture;
        if (info.mapAmount < 1) {
            Picture copy = picture;
            mixWithDiffuse(copy, info.color, info.mapAmount);
            texture = upload(copy);
        } else {
            texture = upload(picture);
        }
        loading.keptSoFar += keptBytes(width, height);
        ++loading.work.texturesMade;
        made[mix] = texture;
        loading.textures[material] = texture;
    }
}

}  // namespace

std::vector<MaterialTexture> loadNearModelTextures(const std::string& modelPath,
                                                   const ModelData& modelData,
                                                   uint64_t pictureBytes, TextureWork* work) {
    std::vector<MaterialTexture> textures(modelData.materials.size());
    TextureWork ignored;
    TextureLoading loading{modelPath, modelData, textures, work ? *work : ignored, pictureBytes, 0, {}};
    for (const FileUse& use : fileUsesOf(loading)) loadFile(loading, use);
    return textures;
}
