// The BMP reader. The whole file is read into memory and then read through bounded
// little-endian getters: every offset and size from the file is checked against the bytes the
// file holds before anything is read there, and every size product before it is allocated.
#include "platform/dib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/win32.h"

namespace {

// How a step reports its outcome up the call chain. decodeBmp turns it into a phrase and
// loadBmpImage into a message box; cannotOpen comes only from readWholeFile, so decodeBmp never
// meets it.
enum class Failure { none, cannotOpen, unknownFormat, conversion, outOfMemory };

const uint32_t compressionRgb = 0;
const uint32_t compressionBitfields = 3;
const uint32_t FILE_HEADER_SIZE = 14;
const uint32_t INFO_HEADER_SIZE = 40;
const uint32_t CORE_HEADER_SIZE = 12;

// The file's bytes; reads outside them give zero.
struct ByteView {
    const uint8_t* data = nullptr;
    size_t size = 0;

    // Compares count with what remains instead of adding offset and count, a sum that could wrap.
    // Testing offset first keeps the subtraction from wrapping too. With size 100 and offset 90, a
    // count of 10 fits and 11 does not.
    bool holds(size_t offset, size_t count) const {
        return offset <= size && count <= size - offset;
    }
    uint8_t u8(size_t at) const { return at < size ? data[at] : 0; }
    // Built byte by byte, so neither the alignment of the offset nor the machine's byte order
    // matters.
    uint16_t u16(size_t at) const { return uint16_t(u8(at) | (u8(at + 1) << 8)); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); }
};

struct Color {
    uint8_t red = 0, green = 0, blue = 0;
};

// What the headers say, checked against the file.
struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;  // as the header gives it; negative for rows stored top row first
    uint32_t rows = 0;
    uint16_t bitCount = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits per pixel
    Color palette[256];             // entries the file lacks stay black
    size_t pixelsAt = 0;
    size_t stride = 0;
};

void showBox(const char* text) { MessageBoxA(GetFocus(), text, "Error", MB_OK); }

void showFailure(Failure failure, const char* path) {
    switch (failure) {
        case Failure::cannotOpen: {
            char text[1024];
            snprintf(text, sizeof text, "Failed to open DIB file %s.\n", path ? path : "");
            showBox(text);
            break;
        }
        case Failure::unknownFormat: showBox("Unknown DIB file format."); break;
        case Failure::conversion: showBox("Image file conversion error."); break;
        case Failure::outOfMemory: showBox("Out of memory."); break;
        case Failure::none: break;
    }
}

// Reads the whole file into a malloc'd buffer (the caller frees it).
Failure readWholeFile(const char* path, ByteView* view) {
    if (!path || platform::hasParentComponent(path)) return Failure::cannotOpen;
    FILE* file = platform::openFile(path, "rb");
    if (!file) return Failure::cannotOpen;
    // Stays -1 when the seek fails, and ftell also gives -1 on failure; either way nothing is
    // allocated and the read counts as incomplete.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    uint8_t* data = nullptr;
    // The extra byte keeps the request above zero, so an empty file gets a real buffer and is
    // later refused as an unknown format instead of as a file that cannot be opened.
    if (size >= 0 && fseek(file, 0, SEEK_SET) == 0) data = static_cast<uint8_t*>(malloc(size_t(size) + 1));
    bool complete = data && fread(data, 1, size_t(size), file) == size_t(size);
    fclose(file);
    if (!complete) {
        free(data);
        return Failure::cannotOpen;
    }
    view->data = data;
    view->size = size_t(size);
    return Failure::none;
}

bool supportedBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Without compression the masks are fixed: five bits a channel at 16 bits per pixel, eight
// otherwise. With bitfields they come from the file, which is allowed only at 16 and 32 bits. At
// 24 bits pixelAt reads the bytes directly and ignores the masks.
Failure readMasks(const ByteView& file, uint32_t compression, size_t masksAt, DibLayout* layout) {
    if (compression == compressionRgb) {
        if (layout->bitCount == 16) {
            layout->masks[0] = 0x7C00, layout->masks[1] = 0x03E0, layout->masks[2] = 0x001F;
        } else {
            layout->masks[0] = 0xFF0000, layout->masks[1] = 0x00FF00, layout->masks[2] = 0x0000FF;
        }
        return Failure::none;
    }
    bool deepPixels = layout->bitCount == 16 || layout->bitCount == 32;
    if (compression != compressionBitfields || !deepPixels || !file.holds(masksAt, 12)) {
        return Failure::conversion;
    }
    for (int i = 0; i < 3; ++i) layout->masks[i] = file.u32(masksAt + 4 * i);
    return Failure::none;
}

// Reads the colour table at paletteAt; sets *tableBytes to its size in the file.
Failure readPalette(const ByteView& file, uint64_t entries, size_t entrySize, size_t paletteAt,
                    DibLayout* layout, size_t* tableBytes) {
    // The entry count may come straight from the header, so it is first compared by division; only
    // then is the product known to fit a size_t.
    if (entries > file.size / entrySize || !file.holds(paletteAt, size_t(entries) * entrySize)) {
        return Failure::conversion;
    }
    *tableBytes = size_t(entries) * entrySize;
    // Entries past 256 are not stored, since no index can reach them, but they still count in
    // tableBytes because pixels without a file header start after the whole table. 300 four-byte
    // entries store 256 and skip 1200 bytes.
    size_t used = entries < 256 ? size_t(entries) : 256;
    for (size_t i = 0; i < used; ++i) {
        size_t at = paletteAt + i * entrySize;
        // Entries are stored blue, green, red; the fourth byte of a four-byte entry is ignored.
        layout->palette[i].blue = file.u8(at);
        layout->palette[i].green = file.u8(at + 1);
        layout->palette[i].red = file.u8(at + 2);
    }
    return Failure::none;
}

// Checks that the pixel rows lie inside the file. The last row may lack its padding.
Failure checkPixelRows(const ByteView& file, DibLayout* layout) {
    // INT32_MIN is refused because its negation below would overflow.
    if (layout->width <= 0 || layout->height == 0 || layout->height == INT32_MIN) {
        return Failure::conversion;
    }
    layout->rows = uint32_t(layout->height < 0 ? -layout->height : layout->height);
    uint64_t rowBits = uint64_t(layout->width) * layout->bitCount;
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits: the stride
    // is 16 bytes, while the last row needs only 15.
    layout->stride = size_t((rowBits + 31) / 32 * 4);
    size_t lastRowBytes = size_t((rowBits + 7) / 8);
    if (!file.holds(layout->pixelsAt, lastRowBytes)) return Failure::conversion;
    // What is left after one unpadded row must hold a full stride for each other row. Three rows
    // of stride 16 whose last needs 15 bytes take 47. Dividing avoids a product that could
    // overflow.
    size_t spare = file.size - layout->pixelsAt - lastRowBytes;
    if (uint64_t(layout->rows - 1) > spare / layout->stride) return Failure::conversion;
    return Failure::none;
}

// Accepts a BMP file or a bare bitmap that starts at its info header. The order is fixed by the
// format: the header gives the place of the masks, the masks that of the palette, and the
// palette's size that of the pixels when there is no file header.
Failure readLayout(const ByteView& file, DibLayout* layout) {
    bool hasFileHeader = file.size >= 2 && file.data[0] == 'B' && file.data[1] == 'M';
    size_t headerAt = hasFileHeader ? FILE_HEADER_SIZE : 0;
    uint32_t headerSize = file.u32(headerAt);
    if (headerSize != INFO_HEADER_SIZE && headerSize != CORE_HEADER_SIZE) return Failure::unknownFormat;
    if (!file.holds(headerAt, headerSize)) return Failure::conversion;

    bool core = headerSize == CORE_HEADER_SIZE;
    uint32_t compression = compressionRgb;
    uint32_t colorsUsed = 0;
    if (core) {
        // The 12-byte header has unsigned 16-bit sizes, so its rows are never top-down, and it has
        // no compression or colour count: the defaults above stand.
        layout->width = file.u16(headerAt + 4);
        layout->height = file.u16(headerAt + 6);
        layout->bitCount = file.u16(headerAt + 10);
    } else {
        // Read as signed, since a negative height marks top-down rows: 0xFFFFFFFE is -2, two rows
        // with the top one first.
        layout->width = int32_t(file.u32(headerAt + 4));
        layout->height = int32_t(file.u32(headerAt + 8));
        layout->bitCount = file.u16(headerAt + 14);
        compression = file.u32(headerAt + 16);
        colorsUsed = file.u32(headerAt + 32);
    }
    if (!supportedBitCount(layout->bitCount)) return Failure::conversion;

    size_t masksAt = headerAt + headerSize;
    bool deepPixels = layout->bitCount > 8;
    if (deepPixels) {
        Failure masks = readMasks(file, compression, masksAt, layout);
        if (masks != Failure::none) return masks;
    } else if (compression != compressionRgb) {
        return Failure::conversion;  // run-length data is not read
    }

    // Bitfield masks take 12 bytes between header and palette: after a file header the palette
    // then starts at 14 + 40 + 12 = 66.
    size_t paletteAt = masksAt + (compression == compressionBitfields ? 12 : 0);
    // A count of zero means a full palette, 16 entries at 4 bits, but none for deep pixels. A deep
    // file that does give a count has its table read as well, so that pixels following it are
    // found.
    uint64_t entries = colorsUsed ? colorsUsed : (deepPixels ? 0 : uint64_t(1) << layout->bitCount);
    size_t tableBytes = 0;
    Failure palette = readPalette(file, entries, core ? 3 : 4, paletteAt, layout, &tableBytes);
    if (palette != Failure::none) return palette;

    // The file header's own offset wins when there is one, so a gap after the palette is allowed.
    // checkPixelRows then tests the offset from either source.
    layout->pixelsAt = hasFileHeader ? file.u32(10) : paletteAt + tableBytes;
    return checkPixelRows(file, layout);
}

// Shifts the channel down to bit 0 and scales it to 0..255, rounding to nearest. With mask 0x03E0
// the largest value is 31, so 16 becomes (4080 + 15) / 31 = 132. The channel has no bits outside
// the mask, so the result cannot pass 255; 64 bits keep the product from overflowing for wide
// masks.
uint8_t maskedChannel(uint32_t value, uint32_t mask) {
    // A zero mask has no lowest set bit for the loop below to find, and would make the divisor
    // zero.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint64_t largest = mask >> shift;
    uint64_t channel = (value & mask) >> shift;
    return uint8_t((channel * 255 + largest / 2) / largest);
}

Color pixelAt(const ByteView& file, const DibLayout& layout, size_t rowAt, uint32_t x) {
    switch (layout.bitCount) {
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1 and shifts by 5.
        case 1: return layout.palette[(file.u8(rowAt + x / 8) >> (7 - x % 8)) & 1];
        // The left pixel of each pair is in the high half: x = 3 reads the low half of byte 1.
        case 4: return layout.palette[(file.u8(rowAt + x / 2) >> (x % 2 ? 0 : 4)) & 15];
        case 8: return layout.palette[file.u8(rowAt + x)];
        case 24: {
            size_t at = rowAt + size_t(x) * 3;
            Color c;
            c.blue = file.u8(at), c.green = file.u8(at + 1), c.red = file.u8(at + 2);
            return c;
        }
        // Only 16 and 32 bits get here, because readLayout refuses depths outside
        // supportedBitCount.
        default: {
            uint32_t value = layout.bitCount == 16 ? file.u16(rowAt + size_t(x) * 2)
                                                   : file.u32(rowAt + size_t(x) * 4);
            Color c;
            c.red = maskedChannel(value, layout.masks[0]);
            c.green = maskedChannel(value, layout.masks[1]);
            c.blue = maskedChannel(value, layout.masks[2]);
            return c;
        }
    }
}

// Converts the stored rows to RGB, bottom row first whatever order the file keeps them in.
void convertRows(const ByteView& file, const DibLayout& layout, uint8_t* pixels) {
    size_t outRowBytes = size_t(layout.width) * 3;
    bool topDown = layout.height < 0;
    for (uint32_t row = 0; row < layout.rows; ++row) {
        size_t rowAt = layout.pixelsAt + size_t(row) * layout.stride;
        // A top-down file is flipped: of three rows, stored row 0 goes to output row 2. Output
        // rows are packed without the file's padding.
        uint32_t outRow = topDown ? layout.rows - 1 - row : row;
        uint8_t* out = pixels + size_t(outRow) * outRowBytes;
        for (uint32_t x = 0; x < uint32_t(layout.width); ++x) {
            Color c = pixelAt(file, layout, rowAt, x);
            out[x * size_t(3)] = c.red;
            out[x * size_t(3) + 1] = c.green;
            out[x * size_t(3) + 2] = c.blue;
        }
    }
}

Failure convert(const ByteView& file, RgbImage** result) {
    DibLayout layout;
    Failure failure = readLayout(file, &layout);
    if (failure != Failure::none) return failure;
    // The rows lie inside the file, so width x rows x 3 is at most 24 times its size.
    size_t bytes = size_t(layout.width) * layout.rows * 3;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(bytes));
    // The image and its pixels are separate malloc blocks. free accepts null, so the one failure
    // branch releases whichever of the two was obtained.
    RgbImage* image = static_cast<RgbImage*>(malloc(sizeof(RgbImage)));
    if (!pixels || !image) {
        free(pixels);
        free(image);
        return Failure::outOfMemory;
    }
    convertRows(file, layout, pixels);
    image->width = layout.width;
    image->height = int32_t(layout.rows);
    image->pixels = pixels;
    *result = image;
    return Failure::none;
}

}  // namespace

// Decodes bytes the caller keeps owning, and shows no box. Returns null with a phrase in *problem,
// worded to follow a file's name, or an image with *problem set to null; problem itself must not
// be null.
RgbImage* decodeBmp(const uint8_t* data, size_t size, const char** problem) {
    ByteView file;
    file.data = data;
    file.size = size;
    RgbImage* image = nullptr;
    Failure failure = convert(file, &image);
    switch (failure) {
        case Failure::unknownFormat: *problem = "is a BMP of an unknown format"; break;
        case Failure::conversion: *problem = "is a BMP that cannot be converted"; break;
        case Failure::outOfMemory: *problem = "is a BMP too large for the memory left"; break;
        default: *problem = nullptr; break;
    }
    return image;
}

RgbImage* loadBmpImage(const char* path) {
    ByteView file;
    Failure failure = readWholeFile(path, &file);
    RgbImage* image = nullptr;
    if (failure == Failure::none) {
        failure = convert(file, &image);
        // The image has its own pixels, so the file's bytes can go whether or not the conversion
        // worked. After a failed read there is nothing to free here: readWholeFile has released
        // its buffer.
        free(const_cast<uint8_t*>(file.data));
    }
    // Called after success too, when Failure::none shows nothing.
    showFailure(failure, path);
    return image;
}
