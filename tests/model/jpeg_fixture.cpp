/*
 * Writes JPEG files through libjpeg and builds pixel rows for them. Both writers set up the error
 * manager, compressor, destination and image size, take the library's defaults, override some of
 * them, then send scanlines until next_scanline reaches the height. They return false when the
 * file cannot be opened, and otherwise report whether closing it succeeded; a libjpeg error
 * instead ends the process, as jpeg_std_error's handler does. The progressive writer builds its
 * scan script with addBand before it opens the file.
 */
#include "tests/model/jpeg_fixture.h"

#include <cstdio>
#include <vector>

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

// The deepest point transform an 8-bit progressive scan may use.
const int deepestBit = 10;

// One coefficient band of the only component, sent first at deepestBit and then refined a bit
// a scan, as long as scans are wanted.
void addBand(std::vector<jpeg_scan_info>& script, int first, int last, int scans) {
    // A full band is 11 scans, bits 10 to 0. With scans = 15 the DC band takes 11, coefficient 1
    // gets bits 10 to 7, and later calls add nothing.
    for (int bit = deepestBit; bit >= 0 && int(script.size()) < scans; --bit) {
        jpeg_scan_info scan = {};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = first;
        scan.Se = last;
        // Ah names the bit reached by the band's previous scan, 0 for its first: bit 10 gives Ah
        // 0, Al 10, then bit 9 gives Ah 10, Al 9.
        scan.Ah = bit == deepestBit ? 0 : bit + 1;
        scan.Al = bit;
        script.push_back(scan);
    }
}

}  // namespace

bool writeGrayInScans(const std::string& path, int width, int height, uint8_t grey, int scans) {
    std::vector<jpeg_scan_info> script;
    addBand(script, 0, 0, scans);
    for (int coefficient = 1; coefficient < 64; ++coefficient) addBand(script, coefficient, coefficient, scans);
    // The script cannot grow past 64 bands of 11 scans, so a request above 704 ends here, before a
    // file is created.
    if (int(script.size()) != scans) return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Set after jpeg_set_defaults, which clears the script. The library keeps this pointer, so the
    // vector must live until compression finishes.
    info.scan_info = script.data();
    info.num_scans = scans;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width), grey);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(file) == 0;
}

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
    jpeg_set_defaults(&info);
    // The default for RGB input is YCbCr; storing the input's own space avoids the conversion.
    // This call also sets both marker flags, so they must be assigned after it.
    jpeg_set_colorspace(&info, spaceOf(layout));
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
        // libjpeg's row type is not const. At 8 RGB pixels a row is 24 bytes, so row 3 starts at
        // sample 72.
        JSAMPROW row = const_cast<JSAMPROW>(&samples[info.next_scanline * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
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
