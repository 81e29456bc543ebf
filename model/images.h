// The image readers of the texture builders: the BMP existence check and the JPEG loader.
#pragma once

#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "platform/dib.h"

// A decoded JPEG picture: rowSpan bytes per row, rows packed tightly, the bottom row first;
// each pixel red, green, blue. The record and its pixels are malloc'd; free pixels first.
struct JpegImage {
    int32_t rowSpan;
    int32_t width;
    int32_t height;
    unsigned char* pixels;
};

// The BMP reader's image, or null without a box when the path is null or the file cannot be
// opened (the reader's own boxes still show for a file that opens but cannot be read).
RgbImage* loadBmpIfExists(const char* path);

// The decoded JPEG file, or null: after the "Unable to load JPG File!" box when the file
// cannot be opened, silently when the picture cannot be held (its colour layout or memory).
// JPEG data the library rejects ends the process through its standard error manager.
JpegImage* loadJpegImage(const char* path);

// Reads the header and every scanline of the source in info into image, top row first, with
// three bytes per pixel. Leaves image->pixels null when the picture cannot be held.
void decodeJpeg(jpeg_decompress_struct* info, JpegImage* image);
