// The procedural texture images of the demo models, written under data/ as 24-bit and 8-bit
// palette BMPs and colour JPEGs.
#pragma once

#include <string>
#include <vector>

#include "tests/support/image_writer.h"

namespace samples {

enum class ImageKind { Bmp24, Bmp8, Jpeg };

struct TextureFile {
    std::string name;  // 8.3 name as the materials store it
    ImageKind kind;
};

// Every texture the models name, in a fixed order.
const std::vector<TextureFile>& textureFiles();

// The picture of one texture (by its file name); an empty picture for an unknown name.
imagefile::Picture texturePicture(const std::string& name);

// Writes every texture into dataDir; false with the failing file's name on a write error.
bool writeTextures(const std::string& dataDir, std::string& error);

}  // namespace samples
