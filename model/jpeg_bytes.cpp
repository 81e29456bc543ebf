// JPEG pictures from memory through libjpeg, with an error manager that returns to the caller
// instead of ending the process: a picture that cannot be read is only refused.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "model/picture.h"

namespace {

// The most pixels a byte of JPEG data is taken to describe: a flat block of 8 x 8 pixels
// takes a few bits, so even plain pictures stay far below this.
const uint64_t maxPixelsPerByte = 4096;

// Encoders write a dozen scans or so; a file of many thousands of empty ones costs minutes of
// decoding within any size limit. More than this is refused.
const int maxScans = 500;

struct ErrorManager {
    jpeg_error_mgr standard;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
    bool tooManyScans;
};

// The library calls this while it consumes its input, scan after scan.
struct ScanWatch {
    jpeg_progress_mgr standard;
    ErrorManager* errors;
};

void onError(j_common_ptr info) {
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->text);
    longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info) {
    const jpeg_decompress_struct* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= maxScans) return;
    ErrorManager* errors = reinterpret_cast<ScanWatch*>(info->progress)->errors;
    errors->tooManyScans = true;
    longjmp(errors->jump, 1);
}

// The part under the jump buffer, from the library's first call on (its creation can fail
// too); only plain values live here.
bool decodeGuarded(jpeg_decompress_struct& info, ErrorManager& errors, ScanWatch& watch,
                   const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    // Set after the creation, which clears the whole structure but its error manager.
    info.progress = &watch.standard;
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    if (!pictureSizeAllowed(info.image_width, info.image_height, size, maxPixelsPerByte, problem))
        return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        problem = "is a CMYK JPEG, which is not read here";
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    size_t rowBytes = size_t(info.output_width) * 3;
    size_t height = info.output_height;
    if (info.output_components != 3) {
        problem = "is a JPEG of an unexpected layout";
        return false;
    }
    // The pixels go straight into the picture, which lives outside the jump.
    picture.pixels.resize(rowBytes * height);
    unsigned char* buffer = picture.pixels.data();
    while (info.output_scanline < info.output_height) {
        // The library gives the top row first; the picture keeps the bottom row first.
        JSAMPROW row = buffer + rowBytes * (height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    picture.width = int32_t(info.output_width);
    picture.height = int32_t(height);
    picture.channels = 3;
    return true;
}

}  // namespace

bool decodeJpegBytes(const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    // Zeroed, so that destroying it is safe even when its creation failed half way.
    jpeg_decompress_struct info = {};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = onError;
    errors.standard.emit_message = onMessage;
    errors.text[0] = 0;
    errors.tooManyScans = false;
    ScanWatch watch = {};
    watch.standard.progress_monitor = onProgress;
    watch.errors = &errors;
    bool ok = decodeGuarded(info, errors, watch, data, size, picture, problem);
    if (errors.tooManyScans)
        problem = "is a JPEG of more than " + std::to_string(maxScans) + " scans, more than any encoder writes";
    if (!ok && problem.empty()) problem = std::string("is a JPEG that cannot be read (") + errors.text + ")";
    if (!ok) picture = Picture();
    jpeg_destroy_decompress(&info);
    return ok;
}
