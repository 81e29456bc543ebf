// The program's icon resources, built into the program: each a group icon in the layout of an
// icon file (a directory of images, each a bottom-up DIB with its colour table and a 1-bit
// transparency mask), and a reader that turns one of its images into RGBA pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

// The program's own icon: two 32 x 32 images, 16 colours (4 bits per pixel) and 256 colours
// (8 bits per pixel).
const int programIconId = 103;

// The bytes of the group icon with this id; empty when there is none.
const std::vector<uint8_t>& iconResource(int id);

// One image of an icon as 8-bit RGBA, the top row first; transparent pixels have alpha 0.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint8_t> rgba;
};

// The program's icon drawn at side x side pixels (16 to 256; empty otherwise) in full colour,
// bitsPerPixel 32, for the desktop's icon theme. At 32 pixels it is the 256-colour image of the
// icon resource.
IconImage programIconPicture(int side);

// The number of images in icon bytes, or 0 when the directory is not sound.
int iconImageCount(const std::vector<uint8_t>& icon);
// Decodes image `index` (palette images of 1, 4 or 8 bits). False when the bytes do not hold
// such an image, nothing being read past their end.
bool decodeIconImage(const std::vector<uint8_t>& icon, int index, IconImage& image);

}  // namespace resources
