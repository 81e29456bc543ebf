// The pictures a converted model embeds: each material's texture found near the model as the
// viewer finds it, JPEG and PNG kept as their own bytes, every other picture (and every picture
// mixed with its material's colour) encoded as PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "import3ds/model_data.h"

struct EmbeddedImage {
    std::vector<unsigned char> bytes;
    std::string mimeType;   // "image/png" or "image/jpeg"
    std::string extension;  // "png" or "jpg"
};

struct EmbeddedTextures {
    std::vector<EmbeddedImage> images;
    // For each material of the model: the image it shows, or -1 for none; whether that
    // picture has an alpha channel.
    std::vector<int> imageOf;
    std::vector<bool> alphaOf;
    // The picture files read, as paths from the working directory.
    std::vector<std::string> sources;
};

// The textures of every material of modelData, read from around modelPath. Each file is read
// once, and each mix of it with a material's colour (a map amount below 1) encoded once. The
// decoded pictures of one model take at most pictureBytes in all (a picture whose header claims
// more than is left is refused before it is decoded). A texture that is missing or cannot be
// read leaves its material without one, with one line on err for each stored name.
EmbeddedTextures embedNearModelTextures(const std::string& modelPath, const ModelData& modelData,
                                        uint64_t pictureBytes, FILE* err);
