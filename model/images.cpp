#include "model/images.h"

#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "state/globals.h"

namespace {

// 8192 x 8192: the decoded picture and its flipped copy take 192 MB each at this size.
const uint64_t maxJpegPixels = uint64_t(8192) * 8192;

// One channel of light from CMYK ink. Adobe's files store the ink inverted (255 = none).
uint8_t lightFromInk(unsigned ink, unsigned black, bool inverted) {
    if (!inverted) {
        ink = 255 - ink;
        black = 255 - black;
    }
    return uint8_t((ink * black + 127) / 255);
}

// Turns count CMYK pixels into RGB ones in the same buffer, front to back.
void cmykToRgb(unsigned char* pixels, size_t count, bool inverted) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = pixels + i * 4;
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        unsigned char* out = pixels + i * 3;
        out[0] = lightFromInk(c, k, inverted);
        out[1] = lightFromInk(m, k, inverted);
        out[2] = lightFromInk(y, k, inverted);
    }
}

// Asks the library for RGB from grayscale and for plain CMYK from four-component files (which
// it does not turn into RGB itself).
void chooseOutputColors(jpeg_decompress_struct* info) {
    if (info->jpeg_color_space == JCS_GRAYSCALE) info->out_color_space = JCS_RGB;
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        info->out_color_space = JCS_CMYK;
    }
}

void readAllScanlines(jpeg_decompress_struct* info, unsigned char** rows) {
    JDIMENSION rowsRead = 0;
    while (info->output_scanline < info->output_height) {
        rowsRead += jpeg_read_scanlines(info, rows + rowsRead, info->output_height - rowsRead);
    }
}

// The rows in the other order: the bottom row of the picture first. Null when out of memory.
unsigned char* upsideDown(const unsigned char* pixels, size_t rowSpan, size_t height) {
    unsigned char* flipped = static_cast<unsigned char*>(malloc(rowSpan * height + 1));
    if (!flipped) return nullptr;
    for (size_t i = 0; i < height; ++i) {
        memcpy(flipped + i * rowSpan, pixels + (height - 1 - i) * rowSpan, rowSpan);
    }
    return flipped;
}

void showCannotOpen() { MessageBoxA(hWnd, "Unable to load JPG File!", "Error", MB_OK); }

}  // namespace

RgbImage* loadBmpIfExists(const char* path) {
    if (!path) return nullptr;
    FILE* file = platform::openFile(path, "r");
    if (!file) return nullptr;
    fclose(file);
    return loadBmpImage(path);
}

void decodeJpeg(jpeg_decompress_struct* info, JpegImage* image) {
    *image = JpegImage{0, 0, 0, nullptr};
    jpeg_read_header(info, TRUE);
    // A frame header of a few bytes may claim 65,535 x 65,535 pixels: refuse pictures larger
    // than any texture needs before their buffers are allocated.
    if (uint64_t(info->image_width) * info->image_height > maxJpegPixels) {
        jpeg_abort_decompress(info);
        return;
    }
    chooseOutputColors(info);
    jpeg_start_decompress(info);
    bool cmyk = info->out_color_space == JCS_CMYK;
    int components = info->output_components;
    if (components != (cmyk ? 4 : 3)) {
        jpeg_abort_decompress(info);
        return;
    }
    // Both sides are below 2^16, so the sizes cannot overflow.
    size_t decodedSpan = size_t(components) * info->output_width;
    size_t height = info->output_height;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(decodedSpan * height + 1));
    unsigned char** rows = static_cast<unsigned char**>(malloc(sizeof(unsigned char*) * height + 1));
    if (!pixels || !rows) {
        free(pixels);
        free(rows);
        jpeg_abort_decompress(info);
        return;
    }
    for (size_t i = 0; i < height; ++i) rows[i] = pixels + i * decodedSpan;
    readAllScanlines(info, rows);
    free(rows);
    if (cmyk) cmykToRgb(pixels, size_t(info->output_width) * height, info->saw_Adobe_marker);
    image->rowSpan = int32_t(3 * info->output_width);
    image->width = int32_t(info->output_width);
    image->height = int32_t(info->output_height);
    image->pixels = pixels;
    jpeg_finish_decompress(info);
}

JpegImage* loadJpegImage(const char* path) {
    FILE* file = nullptr;
    if (path && !platform::hasParentComponent(path)) file = platform::openFile(path, "rb");
    if (!file) {
        showCannotOpen();
        return nullptr;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    JpegImage* image = static_cast<JpegImage*>(malloc(sizeof(JpegImage)));
    if (image) decodeJpeg(&info, image);
    jpeg_destroy_decompress(&info);
    fclose(file);
    if (!image || !image->pixels) {
        free(image);
        return nullptr;
    }
    unsigned char* flipped = upsideDown(image->pixels, size_t(image->rowSpan), size_t(image->height));
    free(image->pixels);
    image->pixels = flipped;
    if (!flipped) {
        free(image);
        return nullptr;
    }
    return image;
}
