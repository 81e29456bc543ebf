// The TGA reader: uncompressed and run-length pictures, true colour of 15, 16, 24 or 32 bits,
// colour-mapped (8 or 16-bit indices into a map of 15, 16, 24 or 32-bit entries) and grey (8
// bits, or 16 with alpha), either origin. Every read goes through bounded getters; sizes are
// checked against the file before anything is allocated.
#include <cstring>

#include "model/picture.h"

namespace {

const size_t headerSize = 18;

// The run-length flag is added to a base kind: 9, 10 and 11 are the packed forms of 1, 2 and 3.
enum ImageType : uint8_t { colorMapped = 1, trueColor = 2, grey = 3, rleFlag = 8 };

// Starts as opaque black, which is what a failed map lookup returns; alpha stays 255 unless a
// stored value replaces it.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct TgaHeader {
    uint8_t idLength, mapType, imageType;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntryBits;
    uint16_t width, height;
    uint8_t pixelBits, descriptor;
};

// Little-endian and without a bounds check of its own: the caller must already know that both
// bytes exist.
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Needs headerSize bytes at h. The initialisers follow the member order of TgaHeader, so the two
// must change together; bytes 8 to 11, the picture's origin, are skipped.
TgaHeader readHeader(const uint8_t* h) {
    return TgaHeader{h[0], h[1], h[2], u16At(h + 3), u16At(h + 5), h[7],
                     u16At(h + 12), u16At(h + 14), h[16], h[17]};
}

// Repeats the top bits in the low ones so that the range is filled: 31 becomes 248 | 7 = 255, and
// 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
uint8_t fiveBits(unsigned value) { return uint8_t((value << 3) | (value >> 2)); }

// One stored colour of 2, 3 or 4 bytes (blue, green, red, alpha order); withAlpha says whether
// its alpha bits count.
Rgba colorOf(const uint8_t* p, int bytes, bool withAlpha) {
    Rgba c;
    if (bytes == 2) {
        unsigned v = u16At(p);
        c.r = fiveBits((v >> 10) & 31);
        c.g = fiveBits((v >> 5) & 31);
        c.b = fiveBits(v & 31);
        // The top bit is all the alpha a 16-bit colour has, so it is either fully opaque or fully
        // transparent.
        if (withAlpha) c.a = (v & 0x8000) ? 255 : 0;
    } else {
        c.b = p[0];
        c.g = p[1];
        c.r = p[2];
        if (bytes == 4 && withAlpha) c.a = p[3];
    }
    return c;
}

// Filled by readLayout and then only read. The offsets count from the start of the file, and once
// readLayout succeeds the whole colour map lies inside it.
struct Layout {
    TgaHeader header;
    int pixelBytes = 0;
    int mapEntryBytes = 0;
    size_t mapAt = 0, pixelsAt = 0;
    bool alpha = false;
};

bool validDepth(uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool readLayout(const uint8_t* data, size_t size, Layout& layout, std::string& problem) {
    if (size < headerSize) {
        problem = "is cut short in its TGA header";
        return false;
    }
    TgaHeader h = readHeader(data);
    layout.header = h;
    // Type 10, for example, is kind 2 with the run-length flag set.
    uint8_t kind = h.imageType & ~rleFlag;
    bool knownKind = (kind == colorMapped || kind == trueColor || kind == grey) &&
                     (h.imageType & ~(rleFlag | 3)) == 0;
    bool depthOk = kind == trueColor ? validDepth(h.pixelBits)
                 : kind == grey      ? (h.pixelBits == 8 || h.pixelBits == 16)
                                     : (h.pixelBits == 8 || h.pixelBits == 16);
    if (!knownKind || !depthOk || (kind == colorMapped && (h.mapType != 1 || !validDepth(h.mapEntryBits)))) {
        problem = "is a TGA of a kind that is not read (type " + std::to_string(h.imageType) +
                  ", " + std::to_string(h.pixelBits) + " bits)";
        return false;
    }
    // Rounds up to whole bytes, so 15 bits take 2 bytes just as 16 do.
    layout.pixelBytes = (h.pixelBits + 7) / 8;
    // A map can also be present in a true-colour or grey file; its size is still needed there to
    // step over it to the pixels.
    layout.mapEntryBytes = h.mapType == 1 ? (h.mapEntryBits + 7) / 8 : 0;
    layout.mapAt = headerSize + h.idLength;
    size_t mapBytes = size_t(h.mapLength) * layout.mapEntryBytes;
    layout.pixelsAt = layout.mapAt + mapBytes;
    // Also keeps the subtraction for rest below from wrapping around.
    if (layout.pixelsAt > size) {
        problem = "is cut short in its TGA colour map";
        return false;
    }
    unsigned alphaBits = h.descriptor & 15;
    int colorBits = kind == colorMapped ? h.mapEntryBits : h.pixelBits;
    // Grey with 16 bits always has alpha, whatever the descriptor says. Colours need a non-zero
    // alpha count in the descriptor as well as a 16 or 32-bit depth, which for mapped pictures is
    // the depth of the map entries and not of the indices.
    layout.alpha = (kind == grey && h.pixelBits == 16) ||
                   (alphaBits > 0 && (colorBits == 32 || colorBits == 16));
    size_t rest = size - layout.pixelsAt;
    // Uncompressed pixels lie in the file; a run-length packet of 1 + pixelBytes bytes gives
    // at most 128 pixels.
    bool rle = (h.imageType & rleFlag) != 0;
    uint64_t perByte = rle ? 128 : 1;
    // The unit differs with the form: 1000 remaining bytes at 24 bits count as 333 whole pixels
    // when uncompressed, but as 1000 bytes of up to 128 pixels each when run-length coded.
    size_t budget = rle ? rest : rest / size_t(layout.pixelBytes);
    return pictureSizeAllowed(h.width, h.height, budget, perByte, problem);
}

// The file's pixel values, one after another, pixelBytes each, from plain or run-length data.
bool readPixelValues(const uint8_t* data, size_t size, const Layout& layout,
                     std::vector<uint8_t>& values, std::string& problem) {
    const size_t n = size_t(layout.header.width) * layout.header.height;
    const size_t bytes = size_t(layout.pixelBytes);
    const uint8_t* in = data + layout.pixelsAt;
    const uint8_t* end = data + size;
    values.resize(n * bytes);
    if (!(layout.header.imageType & rleFlag)) {
        std::memcpy(values.data(), in, n * bytes);  // readLayout checked that they lie in the file
        return true;
    }
    size_t done = 0;
    while (done < n) {
        if (in >= end) {
            problem = "ends inside its TGA run-length data";
            return false;
        }
        uint8_t packet = *in++;
        // The low seven bits hold the count less one, so a packet has 1 to 128 pixels and the loop
        // always advances. At 3 bytes a pixel, 0x82 is a run of 3 pixels with 3 stored bytes, and
        // 0x02 is 3 separate pixels with 9.
        size_t count = size_t(packet & 0x7F) + 1;
        bool run = (packet & 0x80) != 0;
        size_t stored = run ? bytes : count * bytes;
        // Guards the reads from the file; the test after it guards the writes into values.
        if (size_t(end - in) < stored) {
            problem = "ends inside its TGA run-length data";
            return false;
        }
        // Compared with the whole picture and not with the current row, so a packet may continue
        // into the next row.
        if (count > n - done) {
            problem = "has a TGA run that reaches past the picture";
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&values[(done + i) * bytes], run ? in : in + i * bytes, bytes);
        in += stored;
        done += count;
    }
    return true;
}

// The colour of one pixel value. Indices past the colour map give opaque black.
Rgba colorOfValue(const uint8_t* data, const Layout& layout, const uint8_t* value) {
    const TgaHeader& h = layout.header;
    uint8_t kind = h.imageType & ~rleFlag;
    if (kind == grey) {
        Rgba c;
        // Grey is spread over all three colours, so callers need no separate grey format.
        c.r = c.g = c.b = value[0];
        if (layout.pixelBytes == 2) c.a = value[1];
        return c;
    }
    if (kind == trueColor) return colorOf(value, layout.pixelBytes, layout.alpha);
    unsigned index = layout.pixelBytes == 2 ? u16At(value) : value[0];
    // The lower bound is tested first because the unsigned subtraction would wrap. With mapFirst
    // 16 and mapLength 8, indices 16 to 23 are valid and 20 picks entry 4.
    if (index < h.mapFirst || index - h.mapFirst >= h.mapLength) return Rgba();
    const uint8_t* entry = data + layout.mapAt + size_t(index - h.mapFirst) * layout.mapEntryBytes;
    return colorOf(entry, layout.mapEntryBytes, layout.alpha);
}

}  // namespace

// Layout and pixel values are checked before picture is first written, so a false return leaves it
// as it was.
bool decodeTga(const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    Layout layout;
    if (!readLayout(data, size, layout, problem)) return false;
    std::vector<uint8_t> values;
    if (!readPixelValues(data, size, layout, values, problem)) return false;
    const size_t width = layout.header.width, height = layout.header.height;
    const bool topFirst = (layout.header.descriptor & 0x20) != 0;
    const bool rightFirst = (layout.header.descriptor & 0x10) != 0;
    picture.width = int32_t(width);
    picture.height = int32_t(height);
    picture.channels = layout.alpha ? 4 : 3;
    picture.pixels.resize(width * height * size_t(picture.channels));
    for (size_t row = 0; row < height; ++row) {
        // The output is bottom row first. In a top-first file of height 4, stored row 0 therefore
        // goes to output row 3.
        size_t outRow = topFirst ? height - 1 - row : row;
        for (size_t x = 0; x < width; ++x) {
            size_t outX = rightFirst ? width - 1 - x : x;
            const uint8_t* value = &values[(row * width + x) * size_t(layout.pixelBytes)];
            Rgba c = colorOfValue(data, layout, value);
            uint8_t* out = &picture.pixels[(outRow * width + outX) * size_t(picture.channels)];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            if (layout.alpha) out[3] = c.a;
        }
    }
    return true;
}
