/*
 * Turns a BmpFile description into the bytes of a BMP file or of a bare DIB. build() appends the
 * parts to one byte vector in file order: optional file header, info header, masks, colour table,
 * pixel rows. pixelOffset() has to add up the same parts, as its sum is written into the file
 * header before they exist. The description is not checked, so a fixture may contradict itself.
 */
#include "tests/model/bmp_builder.h"

#include <cstddef>

#include "tests/support/image_writer.h"

namespace bmpfixture {

using imagefile::put16;
using imagefile::put32;

namespace {

// Widened to 64 bits before negating, so the most negative height has a row count too.
uint32_t rows(const BmpFile& s) { return uint32_t(s.height < 0 ? -int64_t(s.height) : s.height); }

void putHeader(std::vector<uint8_t>& b, const BmpFile& s) {
    put32(b, s.headerSize);
    if (s.headerSize == 12) {
        put16(b, uint32_t(s.width));
        put16(b, uint32_t(s.height));
        put16(b, 1);
        put16(b, s.bitCount);
        return;
    }
    put32(b, uint32_t(s.width));
    put32(b, uint32_t(s.height));
    put16(b, 1);
    put16(b, s.bitCount);
    put32(b, s.compression);
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, s.colorsUsed);
    put32(b, 0);
    // Longer headers get zeros after the 40-byte body: a size of 124 adds 84 of them.
    for (uint32_t i = 40; i < s.headerSize; ++i) b.push_back(0);
}

void putPalette(std::vector<uint8_t>& b, const BmpFile& s) {
    for (const Rgb& c : s.palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        if (s.headerSize != 12) b.push_back(0);
    }
}

uint32_t value555(const Rgb& c) { return uint32_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)); }

// Packs pixels below 8 bits with the leftmost in the highest bits. Three 1-bit pixels 0, 1, 0
// leave acc = 2 and bits = 3, which the flush shifts to 0x40; three zero bytes then fill the row
// to a multiple of four.
void putRow(std::vector<uint8_t>& b, const BmpFile& s, uint32_t topRow) {
    size_t start = b.size();
    uint32_t acc = 0;
    int bits = 0;
    for (int32_t x = 0; x < s.width; ++x) {
        size_t i = size_t(topRow) * s.width + x;
        if (s.bitCount < 8) {
            acc = (acc << s.bitCount) | s.values[i];
            bits += s.bitCount;
            if (bits == 8) b.push_back(uint8_t(acc)), acc = 0, bits = 0;
        } else if (s.bitCount == 8) {
            b.push_back(uint8_t(s.values[i]));
        } else if (s.bitCount == 16) {
            put16(b, s.compression == 3 ? s.values[i] : value555(s.colors[i]));
        } else if (s.bitCount == 24) {
            b.push_back(s.colors[i].b), b.push_back(s.colors[i].g), b.push_back(s.colors[i].r);
        } else if (s.compression == 3) {
            put32(b, s.values[i]);
        } else {
            b.push_back(s.colors[i].b), b.push_back(s.colors[i].g), b.push_back(s.colors[i].r);
            b.push_back(0x5A);  // the unused fourth byte
        }
    }
    if (bits > 0) b.push_back(uint8_t(acc << (8 - bits)));
    while ((b.size() - start) % 4) b.push_back(0);
}

}  // namespace

// A 24-bit file without a table gives 14 + 40 = 54; masks make it 66.
uint32_t pixelOffset(const BmpFile& s) {
    uint32_t entry = s.headerSize == 12 ? 3 : 4;
    return (s.fileHeader ? 14 : 0) + s.headerSize + (s.compression == 3 ? 12 : 0) +
           uint32_t(s.palette.size()) * entry;
}

std::vector<uint8_t> build(const BmpFile& s) {
    std::vector<uint8_t> b;
    if (s.fileHeader) {
        b.push_back('B');
        b.push_back('M');
        put32(b, 0);  // file size: readers do not rely on it
        put32(b, 0);
        put32(b, pixelOffset(s));
    }
    putHeader(b, s);
    if (s.compression == 3) {
        for (uint32_t mask : s.masks) put32(b, mask);
    }
    putPalette(b, s);
    uint32_t n = rows(s);
    for (uint32_t stored = 0; stored < n; ++stored) {
        putRow(b, s, s.height < 0 ? stored : n - 1 - stored);
    }
    return b;
}

}  // namespace bmpfixture
