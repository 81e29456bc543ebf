#include "platform/png_encoding.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

#include "platform/png_file.h"

namespace {

void onPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

void flushNothing(png_structp) {}

}  // namespace

bool pictureRows(int width, int height, int channels, const unsigned char* pixels,
                 bool bottomRowFirst, std::vector<const unsigned char*>& rows,
                 std::string& error, const char* problem) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        error = problem;
        return false;
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    rows.resize(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels + (bottomRowFirst ? rows.size() - 1 - y : y) * rowBytes;
    return true;
}

// Every libpng call that can fail happens here, under the library's jump buffer, so that an
// error comes back as false with what the library said.
bool encodePng(FILE* file, std::vector<unsigned char>* memory, int width, int height,
               int channels, const unsigned char* const* rows, std::string& error) {
    error.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (error.empty()) error = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (memory) png_set_write_fn(png, memory, appendBytes, flushNothing);
    else png_init_io(png, file);
    const int colorType = channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The fastest zlib level with one cheap filter: for pictures of rendered models this costs a
    // few per cent in size and saves most of the time of the default level.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace platform {

bool encodePngBytes(int width, int height, int channels, const unsigned char* pixels,
                    bool bottomRowFirst, std::vector<unsigned char>& bytes, std::string& error) {
    std::vector<const unsigned char*> rows;
    if (!pictureRows(width, height, channels, pixels, bottomRowFirst, rows, error,
                     "no picture to encode"))
        return false;
    std::vector<unsigned char> encoded;
    if (!encodePng(nullptr, &encoded, width, height, channels, rows.data(), error)) return false;
    bytes.swap(encoded);
    return true;
}

}  // namespace platform
