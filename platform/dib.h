// The BMP (device-independent bitmap) reader of the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

// 24-bit RGB rows packed tightly, the bottom row of the picture first. The record and its
// pixels are allocated with malloc; the caller frees the pixels first, then the record.
struct RgbImage {
    int32_t width;
    int32_t height;
    unsigned char* pixels;
};

// Reads a BMP file (or a bare DIB) into an RgbImage. On failure it shows its own message box,
// owned by the window with the keyboard focus, and returns null.
RgbImage* loadBmpImage(const char* path);

// The same reader over a file's bytes, without a box: null with *problem set to what it
// refused (a short phrase about the file).
RgbImage* decodeBmp(const uint8_t* data, size_t size, const char** problem);
