/*
 * Encodes a picture into TGA, SGI or PNG bytes in memory, the first two by hand and PNG through
 * libpng, whose output callback appends to a vector. The palette kinds of TGA and PNG number their
 * colours in order of first appearance and then look each pixel up in that map. For TGA and SGI
 * the pixels are first put in file order and only then run-length packed, so the packers know
 * nothing of orientation or channels.
 */
#include "tests/support/picture_writer.h"

#include <png.h>

#include <map>

namespace picturefile {

namespace {

void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// SGI fields are big-endian, unlike the little-endian ones of TGA written by put16.
void putBe16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void putBe32(std::vector<uint8_t>& b, uint32_t v) {
    putBe16(b, v >> 16);
    putBe16(b, v & 0xFFFF);
}

// One colour as TGA stores it in bits (15, 16, 24, 32).
std::vector<uint8_t> tgaColor(const Rgba& c, int bits) {
    if (bits == 15 || bits == 16) {
        // Each channel keeps its top five bits, red highest. Full red is 31 << 10 = 0x7C00, stored
        // as the bytes 00 7C.
        unsigned v = unsigned(c.r >> 3) << 10 | unsigned(c.g >> 3) << 5 | unsigned(c.b >> 3);
        // The one alpha bit is set from 128 upwards; a 15-bit colour leaves it clear.
        if (bits == 16 && c.a >= 128) v |= 0x8000;
        return {uint8_t(v), uint8_t(v >> 8)};
    }
    std::vector<uint8_t> v = {c.b, c.g, c.r};
    if (bits == 32) v.push_back(c.a);
    return v;
}

// Run-length packets over values of equal size.
std::vector<uint8_t> tgaRle(const std::vector<std::vector<uint8_t>>& values) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < values.size()) {
        size_t run = 1;
        while (i + run < values.size() && run < 128 && values[i + run] == values[i]) ++run;
        if (run >= 2) {
            // The high bit marks a run and the low seven bits hold its length less one, hence the
            // limit of 128. Five equal values become 0x84 and one value.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), values[i].begin(), values[i].end());
            i += run;
            continue;
        }
        // A raw packet grows until the next two values are equal, leaving those to a run packet.
        // For A B C C it takes A and B under the header 0x01, and C C follows as a run.
        size_t raw = 1;
        while (i + raw < values.size() && raw < 128 &&
               !(i + raw + 1 < values.size() && values[i + raw] == values[i + raw + 1]))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k) out.insert(out.end(), values[i + k].begin(), values[i + k].end());
        i += raw;
    }
    return out;
}

// Alpha is part of the key, so colours that differ only in alpha get separate palette entries.
uint32_t key(const Rgba& c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

}  // namespace

std::vector<uint8_t> tga(const Image& image, const TgaKind& kind) {
    std::vector<Rgba> palette;
    std::map<uint32_t, uint8_t> indexOf;
    if (kind.type == 1) {
        // emplace succeeds only for a new colour, and the palette's size at that moment is the
        // index it is about to get. Indices are single bytes, so the picture may hold at most 256
        // different colours.
        for (const Rgba& c : image.pixels)
            if (indexOf.emplace(key(c), uint8_t(palette.size())).second) palette.push_back(c);
    }
    int pixelBits = kind.type == 1 ? 8 : kind.bits;
    int colorBits = kind.type == 1 ? kind.mapEntryBits : kind.bits;
    int alphaBits = kind.alphaBits >= 0 ? kind.alphaBits : colorBits == 32 ? 8 : colorBits == 16 ? 1 : 0;
    // Grey pictures take their alpha bits from the pixel size alone, whatever kind.alphaBits says.
    if (kind.type == 3) alphaBits = kind.bits == 16 ? 8 : 0;
    // No identification field, then the flag for a colour map, then the image type, to which
    // run-length coding adds 8: true colour 2 becomes 10.
    std::vector<uint8_t> b = {0, uint8_t(kind.type == 1 ? 1 : 0), uint8_t(kind.type + (kind.rle ? 8 : 0))};
    put16(b, 0);
    put16(b, unsigned(palette.size()));
    b.push_back(uint8_t(kind.type == 1 ? kind.mapEntryBits : 0));
    put16(b, 0);
    put16(b, 0);
    put16(b, unsigned(image.width));
    put16(b, unsigned(image.height));
    b.push_back(uint8_t(pixelBits));
    // The low bits give the alpha depth, 0x10 says columns run right to left and 0x20 says rows
    // run top to bottom. The loops below must follow the same two flags.
    b.push_back(uint8_t(alphaBits | (kind.rightFirst ? 0x10 : 0) | (kind.topFirst ? 0x20 : 0)));
    for (const Rgba& c : palette) {
        std::vector<uint8_t> entry = tgaColor(c, kind.mapEntryBits);
        b.insert(b.end(), entry.begin(), entry.end());
    }
    std::vector<std::vector<uint8_t>> values;
    for (int row = 0; row < image.height; ++row) {
        // File order is turned into picture coordinates here: with four rows stored bottom first,
        // file row 0 is y = 3.
        int y = kind.topFirst ? row : image.height - 1 - row;
        for (int col = 0; col < image.width; ++col) {
            int x = kind.rightFirst ? image.width - 1 - col : col;
            const Rgba& c = image.at(x, y);
            if (kind.type == 1)
                values.push_back({indexOf[key(c)]});
            else if (kind.type == 3)
                values.push_back(kind.bits == 16 ? std::vector<uint8_t>{c.r, c.a} : std::vector<uint8_t>{c.r});
            else
                values.push_back(tgaColor(c, kind.bits));
        }
    }
    if (kind.rle) {
        // The whole picture is packed as one sequence, so a packet may run across row ends: a flat
        // 4 x 4 picture is the single header 0x8F and one value.
        std::vector<uint8_t> packed = tgaRle(values);
        b.insert(b.end(), packed.begin(), packed.end());
    } else {
        for (const auto& v : values) b.insert(b.end(), v.begin(), v.end());
    }
    return b;
}

namespace {

uint8_t channelOf(const Rgba& c, int channels, int channel) {
    // With one or two channels the first is the red as grey and the second is alpha, so channel 1
    // means alpha here and green otherwise.
    if (channels <= 2) return channel == 0 ? c.r : c.a;
    const uint8_t values[4] = {c.r, c.g, c.b, c.a};
    return values[channel];
}

// One row as SGI run-length data: literal packets of up to 127 bytes, then the end mark.
std::vector<uint8_t> sgiRow(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 127 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            // A count with the high bit clear repeats the next byte; with the bit set it announces
            // that many literal bytes. Zero is the end mark, so counts start at 1.
            out.push_back(uint8_t(run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t literal = row.size() - i < 127 ? row.size() - i : 127;
        // Literals stop at two bytes, after which a run is looked for again. The row 1 7 7 7
        // becomes 82 01 07 82 07 07 00 in hexadecimal.
        if (literal > 2) literal = 2;
        out.push_back(uint8_t(0x80 | literal));
        for (size_t k = 0; k < literal; ++k) out.push_back(row[i + k]);
        i += literal;
    }
    out.push_back(0);
    return out;
}

}  // namespace

std::vector<uint8_t> sgi(const Image& image, int channels, bool rle) {
    std::vector<uint8_t> b;
    putBe16(b, 474);
    b.push_back(rle ? 1 : 0);
    b.push_back(1);
    putBe16(b, channels == 1 ? 2 : 3);
    putBe16(b, unsigned(image.width));
    putBe16(b, unsigned(image.height));
    putBe16(b, unsigned(channels));
    putBe32(b, 0);
    putBe32(b, 255);
    // The header is always 512 bytes; the fields not written above stay zero.
    b.resize(512, 0);
    std::vector<std::vector<uint8_t>> rows;  // channel by channel, bottom row first
    for (int c = 0; c < channels; ++c)
        for (int row = 0; row < image.height; ++row) {
            std::vector<uint8_t> bytes;
            for (int x = 0; x < image.width; ++x)
                bytes.push_back(channelOf(image.at(x, image.height - 1 - row), channels, c));
            rows.push_back(rle ? sgiRow(bytes) : bytes);
        }
    if (rle) {
        // Two tables of four bytes a row stand between header and data, first all offsets, then
        // all lengths. A 2 x 2 RGB picture has 6 rows, so its first row starts at 512 + 48 = 560.
        uint32_t at = uint32_t(512 + rows.size() * 8);
        std::vector<uint8_t> lengths;
        for (const auto& row : rows) {
            putBe32(b, at);
            putBe32(lengths, uint32_t(row.size()));
            at += uint32_t(row.size());
        }
        b.insert(b.end(), lengths.begin(), lengths.end());
    }
    for (const auto& row : rows) b.insert(b.end(), row.begin(), row.end());
    return b;
}

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but without this function libpng would fall back on its own, which
// takes the output pointer for a FILE.
void noFlush(png_structp) {}

// The samples of one pixel in the picture's type, each as a 16-bit value when bitDepth is 16.
void putSamples(std::vector<uint8_t>& row, const Rgba& c, int colorType, int bitDepth,
                const std::map<uint32_t, uint8_t>& indexOf) {
    std::vector<unsigned> samples;
    if (colorType == 3) {
        row.push_back(indexOf.at(key(c)));
        return;
    }
    if (colorType == 0 || colorType == 4) samples.push_back(c.r);
    if (colorType == 2 || colorType == 6) samples.insert(samples.end(), {c.r, c.g, c.b});
    if (colorType == 4 || colorType == 6) samples.push_back(c.a);
    for (unsigned s : samples) {
        if (bitDepth == 16) {
            // Writing the byte twice spreads 0..255 over the full 16-bit range: 255 becomes 65535,
            // where a zero low byte would stop at 65280.
            row.push_back(uint8_t(s));
            row.push_back(uint8_t(s));
        } else {
            // Only the top bits are kept, one sample to a byte: 200 at 4 bits is 12. libpng packs
            // these bytes together later.
            row.push_back(uint8_t(s >> (8 - bitDepth)));
        }
    }
}

}  // namespace

std::vector<uint8_t> png(const Image& image, int colorType, int bitDepth, bool interlaced) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, and the caller then gets an empty
    // byte string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, noFlush);
    png_set_IHDR(png, info, uint32_t(image.width), uint32_t(image.height), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::map<uint32_t, uint8_t> indexOf;
    if (colorType == 3) {
        std::vector<png_color> palette;
        std::vector<png_byte> alpha;
        bool anyAlpha = false;
        for (const Rgba& c : image.pixels) {
            if (!indexOf.emplace(key(c), uint8_t(palette.size())).second) continue;
            palette.push_back(png_color{c.r, c.g, c.b});
            alpha.push_back(c.a);
            anyAlpha = anyAlpha || c.a != 255;
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // The alpha values stand in palette order, as the transparency chunk requires. An opaque
        // palette gets no such chunk.
        if (anyAlpha) png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    }
    // Palette and transparency must be set by now, since this call writes the chunks that precede
    // the pixels.
    png_write_info(png, info);
    if (bitDepth < 8) png_set_packing(png);
    // Adam7 gives seven passes, otherwise there is one. Every pass is handed all rows at full
    // width, and libpng picks out the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < image.height; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < image.width; ++x) putSamples(row, image.at(x, y), colorType, bitDepth, indexOf);
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace picturefile
