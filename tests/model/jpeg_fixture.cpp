/*
 * Encodes raw samples into a JPEG on disk with libjpeg, and builds samples of solid rows to feed
 * it. The layout picks the component count and one colour space, which serves as input and as file
 * space alike, so libjpeg converts no colours on the way.
 */
#include "tests/model/jpeg_fixture.h"

#include <cstdio>

#include <jpeglib.h>

namespace jpegfixture {

namespace {

int componentsOf(Layout layout) {
    switch (layout) {
        case Layout::rgb: return 3;
        case Layout::gray: return 1;
        default: return 4;
    }
}

J_COLOR_SPACE spaceOf(Layout layout) {
    switch (layout) {
        case Layout::rgb: return JCS_RGB;
        case Layout::gray: return JCS_GRAYSCALE;
        default: return JCS_CMYK;
    }
}

}  // namespace

bool write(const std::string& path, int width, int height, Layout layout,
           const std::vector<uint8_t>& samples) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = componentsOf(layout);
    info.in_color_space = spaceOf(layout);
    // The defaults are derived from in_color_space, so it is set first; they would overwrite the
    // marker, sampling and quality choices, so those follow.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, spaceOf(layout));
    // jpeg_set_colorspace picks the markers too, so this overrides its choice and must come after
    // it.
    info.write_Adobe_marker = layout == Layout::cmykAdobe ? TRUE : FALSE;
    info.write_JFIF_header = FALSE;
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t rowBytes = size_t(width) * componentsOf(layout);
    while (info.next_scanline < info.image_height) {
        // Rows are packed without padding; jpeg_write_scanlines advances next_scanline, which ends
        // the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&samples[info.next_scanline * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose flushes the last buffered bytes, so a failed flush makes the result false.
    return fclose(file) == 0;
}

std::vector<uint8_t> rowsOf(int width, const std::vector<std::vector<uint8_t>>& rowColors) {
    std::vector<uint8_t> rgb;
    for (const std::vector<uint8_t>& color : rowColors) {
        for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), color.begin(), color.end());
    }
    return rgb;
}

}  // namespace jpegfixture
