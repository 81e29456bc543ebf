// PNG pictures through libpng: every colour type and bit depth, expanded to 8-bit RGB or RGBA
// (alpha from the alpha channel or the transparency chunk). Every libpng call that can fail
// runs inside one function guarded by the library's jump buffer.
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "model/picture.h"

namespace {

// Deflate expands at most about 1032 times: the filtered rows cannot take more than that for
// each byte of the file.
const uint64_t maxInflation = 1032;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    Input* input = static_cast<Input*>(png_get_io_ptr(png));
    if (count > input->size - input->at) png_error(png, "the file ends early");
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

struct Failure {
    char text[200];
};

void onError(png_structp png, png_const_charp message) {
    Failure* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->text, sizeof failure->text, "is a PNG that cannot be read (%s)", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Expands every colour type to 8-bit RGB, with alpha where the picture has any.
void chooseTransforms(png_structp png, png_infop info) {
    int colorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The part under the jump buffer. Only plain values and the malloc'd rows live here, so
// nothing is left behind when libpng jumps out; the pixels go straight into the picture.
struct Buffers {
    png_bytep* volatile rows = nullptr;
};

bool decodeGuarded(png_structp png, png_infop info, Input& input, Picture& picture,
                   Buffers& buffers, std::string& problem) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &input, readFromMemory);
    png_read_info(png, info);
    uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!pictureSizeAllowed(width, height, input.size, maxInflation * 8, problem)) return false;
    uint64_t filtered = (uint64_t(png_get_rowbytes(png, info)) + 1) * height;
    if (filtered > maxInflation * input.size) {
        problem = "claims " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than its " + std::to_string(input.size) + " bytes can hold";
        return false;
    }
    chooseTransforms(png, info);
    int channels = png_get_channels(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || rowBytes != size_t(width) * channels) {
        problem = "is a PNG of an unexpected layout";
        return false;
    }
    buffers.rows = static_cast<png_bytep*>(std::malloc(height * sizeof(png_bytep)));
    png_bytep* rows = buffers.rows;
    if (!rows) {
        problem = "is a PNG too large for the memory left";
        return false;
    }
    picture.pixels.resize(rowBytes * height);
    unsigned char* buffer = picture.pixels.data();
    // The file gives the top row first; the picture keeps the bottom row first.
    for (uint32_t y = 0; y < height; ++y) rows[y] = buffer + rowBytes * (height - 1 - y);
    png_read_image(png, rows);
    picture.width = int32_t(width);
    picture.height = int32_t(height);
    picture.channels = channels;
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    Failure failure;
    std::strcpy(failure.text, "is a PNG that cannot be read");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (!png) {
        problem = failure.text;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    Input input{data, size, 0};
    Buffers buffers;
    bool ok = info && decodeGuarded(png, info, input, picture, buffers, problem);
    if (!ok && problem.empty()) problem = failure.text;
    if (!ok) picture = Picture();
    std::free(buffers.rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}
