/*
 * Finds the texture file of each material and turns it into images ready to embed. Materials are
 * first grouped by the file found for them. Each group's file is then read, charged against a byte
 * budget shared by the whole model, and decoded once. Within a group, materials that need the same
 * mixture of picture and colour share one image. A failure leaves the material without an image
 * and is reported once for each stored name.
 */
#include "export/gltf_textures.h"

#include <map>
#include <set>
#include <tuple>

#include "model/picture.h"
#include "model/texture_lookup.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// Materials of the same amount and colour share one mixed picture; every amount of 100 % or
// more shares the picture as it is.
typedef std::tuple<float, uint8_t, uint8_t, uint8_t> Mix;

// From an amount of 1 up the colour has no effect, so it is zeroed in the key: a red material at 1
// and a blue one at 1.5 get equal keys and share an image.
Mix mixOf(const MaterialInfo& material) {
    if (material.mapAmount >= 1) return Mix(1.0f, 0, 0, 0);
    return Mix(material.mapAmount, material.color[0], material.color[1], material.color[2]);
}

// The content decides, not the file name. The size is tested first so that short files are not
// read past their end.
bool isJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool isPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
}

// One file found near the model and the materials that name it, in material order.
struct FileUse {
    std::string found;
    std::vector<size_t> materials;
};

// Keeps references to the path and the model data, so both must outlive it. It serves one run,
// which moves the result out.
class TextureEmbedding {
public:
    TextureEmbedding(const std::string& modelPath, const ModelData& modelData,
                     uint64_t pictureBytes, FILE* err)
        : modelPath(modelPath), modelData(modelData), budget(pictureBytes), bytesLeft(pictureBytes),
          err(err) {
        // Every material starts without an image, so the failure paths below only have to return
        // or continue.
        result.imageOf.assign(modelData.materials.size(), -1);
        result.alphaOf.assign(modelData.materials.size(), false);
    }

    EmbeddedTextures run() {
        for (const FileUse& use : fileUses()) embedFile(use);
        return std::move(result);
    }

private:
    const std::string& modelPath;
    const ModelData& modelData;
    const uint64_t budget;
    uint64_t bytesLeft;
    FILE* err;
    EmbeddedTextures result;
    std::set<std::string> reported;

    void report(size_t material, const std::string& what) {
        std::string stored = storedName(modelData.materials[material].textureFile);
        // The insertion fails for a name already reported, which keeps it to one line however many
        // materials store it.
        if (!reported.insert(stored).second) return;
        std::fprintf(err, "vertiko: %s: texture %s %s; its faces keep the material's colour\n",
                     platform::escapedText(modelPath).c_str(),
                     platform::quotedText(stored).c_str(), what.c_str());
    }
    // Materials can reach the same file through different stored names; each such name gets its
    // own line, and repeats are dropped in report.
    void reportAll(const FileUse& use, const std::string& what) {
        for (size_t material : use.materials)
            report(material, "(" + platform::escapedText(use.found) + ") " + what);
    }

    // Groups the materials by found file, in the order the files first appear. If materials 0 and
    // 2 lead to a and material 1 to b, the result is a with {0, 2}, then b with {1}.
    std::vector<FileUse> fileUses() {
        TextureFolders folders(modelPath);
        std::vector<FileUse> uses;
        std::map<std::string, size_t> useOf;
        for (size_t i = 0; i < modelData.materials.size(); ++i) {
            if (modelData.materials[i].textureFile[0] == 0) continue;
            std::string found = folders.find(storedName(modelData.materials[i].textureFile));
            if (found.empty()) {
                report(i, "is not found near the model");
                continue;
            }
            // The value offered is the index a new entry would get; for a file already known,
            // emplace keeps the earlier index, which is used below.
            auto known = useOf.emplace(found, uses.size());
            if (known.second) uses.push_back(FileUse{found, {}});
            uses[known.first->second].materials.push_back(i);
        }
        return uses;
    }

    // The decoded picture's bytes come out of the budget; false when they do not fit.
    bool takeBytes(uint64_t bytes) {
        // Compared before subtracting, since the unsigned remainder would wrap round to a huge
        // budget.
        if (bytes > bytesLeft) return false;
        bytesLeft -= bytes;
        return true;
    }

    bool readFile(const FileUse& use, std::vector<uint8_t>& bytes, Picture& picture) {
        std::string problem;
        result.sources.push_back(textureLookupPath(modelPath, use.found));
        if (!readPictureBytes(result.sources.back(), bytes, problem)) {
            reportAll(use, problem);
            return false;
        }
        PictureSize claimed;
        // The charge is made from the header, before the decoder allocates anything. A 1024 x 1024
        // picture of 3 channels takes 3145728 bytes. The cast comes first so that the product is
        // computed in 64 bits.
        if (claimedPictureSize(bytes.data(), bytes.size(), use.found, claimed) &&
            !takeBytes(uint64_t(claimed.width) * claimed.height * uint64_t(claimed.channels))) {
            reportAll(use, "is left out: the model's pictures would take more than " +
                               std::to_string(budget) + " bytes");
            return false;
        }
        if (!decodePicture(bytes.data(), bytes.size(), use.found, picture, problem)) {
            reportAll(use, problem);
            return false;
        }
        return true;
    }

    // The file's own bytes for a JPEG or PNG shown as it is; any other picture, or a mixed
    // one, as PNG.
    bool makeImage(const std::vector<uint8_t>& bytes, const Picture& picture, bool mixed,
                   EmbeddedImage& image, std::string& problem) {
        // The file's bytes show the unmixed picture, so they can stand only for a material without
        // mixing.
        if (!mixed && isJpeg(bytes)) {
            image = EmbeddedImage{bytes, "image/jpeg", "jpg"};
            return true;
        }
        if (!mixed && isPng(bytes)) {
            image = EmbeddedImage{bytes, "image/png", "png"};
            return true;
        }
        image.mimeType = "image/png";
        image.extension = "png";
        return platform::encodePngBytes(picture.width, picture.height, picture.channels,
                                        picture.pixels.data(), true, image.bytes, problem);
    }

    void embedFile(const FileUse& use) {
        std::vector<uint8_t> bytes;
        Picture picture;
        if (!readFile(use, bytes, picture)) return;
        // Maps each mixture to its index in result.images. It lives for one file only, because
        // equal mixtures of different files are different pictures.
        std::map<Mix, int> made;
        for (size_t material : use.materials) {
            const MaterialInfo& info = modelData.materials[material];
            Mix mix = mixOf(info);
            auto done = made.find(mix);
            if (done == made.end()) {
                EmbeddedImage image;
                std::string problem;
                bool mixed = info.mapAmount < 1;
                Picture copy;
                if (mixed) {
                    // Mixing changes the pixels in place, and later materials of this file still
                    // need the picture as it was decoded.
                    copy = picture;
                    mixWithDiffuse(copy, info.color, info.mapAmount);
                }
                if (!makeImage(bytes, mixed ? copy : picture, mixed, image, problem)) {
                    report(material, "(" + platform::escapedText(use.found) + ") " + problem);
                    // Nothing is entered in made, so the material keeps -1 and the next one with
                    // the same mixture tries again.
                    continue;
                }
                result.images.push_back(std::move(image));
                done = made.emplace(mix, int(result.images.size()) - 1).first;
            }
            result.imageOf[material] = done->second;
            result.alphaOf[material] = picture.hasAlpha();
        }
    }
};

}  // namespace

EmbeddedTextures embedNearModelTextures(const std::string& modelPath, const ModelData& modelData,
                                        uint64_t pictureBytes, FILE* err) {
    return TextureEmbedding(modelPath, modelData, pictureBytes, err).run();
}
