// Writers of TGA, SGI and PNG pictures, for test fixtures and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picturefile {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Pixels top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// An image of width x height whose pixel (x, y) is colour(x, y).
template <typename ColorOf>
Image makeImage(int width, int height, ColorOf colour) {
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels.push_back(colour(x, y));
    return image;
}

struct TgaKind {
    int type = 2;          // 1 colour-mapped (8-bit indices), 2 true colour, 3 grey (the red)
    int bits = 24;         // 15, 16, 24, 32 for true colour; 8 or 16 (with alpha) for grey
    int mapEntryBits = 24;  // colour-mapped: 15, 16, 24 or 32
    bool rle = false;
    bool topFirst = false;
    bool rightFirst = false;
    int alphaBits = -1;    // descriptor's alpha bits; -1: 8 for 32 bits, 1 for 16, else 0
};
std::vector<uint8_t> tga(const Image& image, const TgaKind& kind);

// channels 1 (grey: the red), 2 (grey, alpha), 3 (RGB), 4 (RGBA).
std::vector<uint8_t> sgi(const Image& image, int channels, bool rle);

// colorType as libpng names them (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA); bitDepth as
// the type allows; grey uses the red. A palette picture with alpha gets a transparency chunk.
std::vector<uint8_t> png(const Image& image, int colorType, int bitDepth, bool interlaced = false);

}  // namespace picturefile
