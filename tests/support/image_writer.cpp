/*
 * Builds BMP files in memory and encodes JPEG files straight to disk, both from pixels held top
 * row first. The BMP builders start from a common header, then append any palette and the rows
 * from the bottom up. The header states the sizes before the pixels exist, so the row length given
 * to it must be the padded one that the loops then fill. Finished byte strings reach the disk
 * through writeBytes, while writeJpeg opens a file of its own.
 */
#include "tests/support/image_writer.h"

#include <cstdio>

#include <jpeglib.h>

namespace imagefile {

namespace {

// The pixels begin after the 14-byte file header, the 40-byte info header and four bytes per
// palette entry. A 3 x 2 picture of 24 bits has padded rows of 12 bytes, so its pixels start at
// 54, take 24 bytes and the file size is 78.
std::vector<uint8_t> headers(int width, int height, int bits, int paletteEntries, size_t rowBytes) {
    uint32_t pixelOffset = 14 + 40 + 4 * paletteEntries;
    uint32_t imageSize = uint32_t(rowBytes * height);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, pixelOffset + imageSize);
    put32(b, 0);
    put32(b, pixelOffset);
    put32(b, 40);
    put32(b, uint32_t(width));
    // A positive height declares the rows bottom-up, which is why both callers loop from the last
    // row to the first.
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, 0);  // BI_RGB
    put32(b, imageSize);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(paletteEntries));
    put32(b, 0);
    return b;
}

// BMP rows end on a multiple of four bytes: 9 becomes 12, and 12 stays 12.
size_t paddedRow(size_t bytes) { return (bytes + 3) & ~size_t(3); }

}  // namespace

// rgb must already hold width * height * 3 bytes, since nothing here grows it. At width 4, pixel
// (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
void Picture::set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    size_t at = (size_t(y) * width + x) * 3;
    rgb[at] = r;
    rgb[at + 1] = g;
    rgb[at + 2] = b;
}

std::vector<uint8_t> bmp24(const Picture& p) {
    size_t rowBytes = paddedRow(size_t(p.width) * 3);
    std::vector<uint8_t> b = headers(p.width, p.height, 24, 0, rowBytes);
    for (int y = p.height - 1; y >= 0; --y) {
        const uint8_t* row = &p.rgb[size_t(y) * p.width * 3];
        for (int x = 0; x < p.width; ++x) {
            b.push_back(row[x * 3 + 2]);
            b.push_back(row[x * 3 + 1]);
            b.push_back(row[x * 3]);
        }
        for (size_t pad = size_t(p.width) * 3; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> bmp8(int width, int height, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& paletteRgb) {
    int entries = int(paletteRgb.size() / 3);
    size_t rowBytes = paddedRow(size_t(width));
    std::vector<uint8_t> b = headers(width, height, 8, entries, rowBytes);
    for (int i = 0; i < entries; ++i) {
        b.push_back(paletteRgb[i * 3 + 2]);
        b.push_back(paletteRgb[i * 3 + 1]);
        b.push_back(paletteRgb[i * 3]);
        // The fourth byte of an entry is reserved; headers() counts it in the pixel offset.
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) b.push_back(indices[size_t(y) * width + x]);
        for (size_t pad = size_t(width); pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

bool writeJpeg(const std::string& path, const Picture& p, int quality, bool grayscale) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler comes before jpeg_create_compress, which may already report through it.
    // The standard handler ends the process on a fatal error, so a false result here comes from
    // opening or closing the file.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(p.width);
    info.image_height = JDIMENSION(p.height);
    info.input_components = grayscale ? 1 : 3;
    info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(p.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = &p.rgb[size_t(info.next_scanline) * p.width * 3];
        if (grayscale)
            for (int x = 0; x < p.width; ++x) row[x] = source[x * 3];
        else
            row.assign(source, source + size_t(p.width) * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool ok = written == bytes.size();
    // The file is closed even after a short write, and a failing close counts as failure because
    // buffered bytes may be written only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace imagefile
