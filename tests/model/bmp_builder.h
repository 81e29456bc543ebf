// Builds BMP files of every kind the reader meets, for fixtures: with or without the 14-byte
// file header, with a 40-byte, 12-byte or any other header size, every bit depth, colour
// tables, bit-field masks and both row orders.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace bmpfixture {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

struct BmpFile {
    bool fileHeader = true;
    uint32_t headerSize = 40;  // 40 or 12 are real; others are written as a 40-byte body
    int32_t width = 1;
    int32_t height = 1;  // negative: rows stored top row first
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;          // the header field (40-byte header only)
    std::vector<Rgb> palette;         // written as the colour table
    uint32_t masks[3] = {0, 0, 0};    // written after the header when compression is 3
    std::vector<uint32_t> values;     // per pixel, top row first: index or packed value
    std::vector<Rgb> colors;          // per pixel for 24 and 32 bits, top row first
};

// The file bytes. For 1 to 8 bits `values` hold palette indices; for 16 and 32 bits with
// bit fields the packed values; 16 bits without bit fields packs `colors` as 5-5-5.
std::vector<uint8_t> build(const BmpFile& bmp);

// The offset of the pixel data in what build() gives for it.
uint32_t pixelOffset(const BmpFile& bmp);

}  // namespace bmpfixture
