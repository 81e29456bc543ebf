// Writers of the image files the viewer reads, for test fixtures and the demo data generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagefile {

// An RGB picture, rows top row first, 3 bytes per pixel, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
};

// 24-bit BI_RGB bottom-up BMP with a 40-byte header.
std::vector<uint8_t> bmp24(const Picture& picture);
// 8-bit BI_RGB bottom-up BMP: `indices` top row first, `palette` as RGB triples (at most 256).
std::vector<uint8_t> bmp8(int width, int height, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& paletteRgb);
// Baseline JPEG through libjpeg's compression interface; grayscale pictures use their red.
bool writeJpeg(const std::string& path, const Picture& picture, int quality, bool grayscale = false);

// Little-endian fields appended to a byte string.
void put16(std::vector<uint8_t>& bytes, uint32_t value);
void put32(std::vector<uint8_t>& bytes, uint32_t value);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace imagefile
