// The picture decoders of files opened by name: every kind each reads, pixel for pixel, from
// small pictures built in code; what each refuses (cut short, huge sizes, bad runs); and the
// choice of decoder by content.
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "model/picture.h"
#include "tests/model/case_names.h"
#include "tests/model/jpeg_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/picture_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using picturefile::Rgba;
using Bytes = std::vector<uint8_t>;

// 3 x 2, top row red, green (clear), blue (half clear); bottom row white, black, orange. The
// red channel is 0 or 255 everywhere, so grey pictures of any depth keep it exactly.
picturefile::Image testImage() {
    // The last index grows fastest: row y from the top starts at y * 3, so (2, 1) is entry 5,
    // orange. No two colours are alike, so a swapped, mirrored or shifted pixel shows up in the
    // comparison.
    const Rgba colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 128},
                             {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 128, 0, 255}};
    return picturefile::makeImage(3, 2, [&](int x, int y) { return colours[y * 3 + x]; });
}

// Keeps the top five bits of a channel and fills the low three with the top three of those five,
// so 0 stays 0 and 255 stays 255. For example 128 gives 16 in five bits, then 128 | 4 = 132.
uint8_t fiveBits(uint8_t v) { return uint8_t(((v >> 3) << 3) | ((v >> 3) >> 2)); }

// What a format keeps of a colour.
enum class Keeps { rgb, rgba, grey, greyAlpha, rgb5, rgb5Alpha1 };

// The colour a decoder should return for c once it has been stored in a format with these limits.
// Grey takes the red channel alone, so green (0, 255, 0, 0) is expected as (0, 0, 0, 0) with alpha
// and as opaque black without.
Rgba kept(Rgba c, Keeps keeps) {
    switch (keeps) {
    case Keeps::rgb: return {c.r, c.g, c.b, 255};
    case Keeps::rgba: return c;
    case Keeps::grey: return {c.r, c.r, c.r, 255};
    case Keeps::greyAlpha: return {c.r, c.r, c.r, c.a};
    case Keeps::rgb5: return {fiveBits(c.r), fiveBits(c.g), fiveBits(c.b), 255};
    // One alpha bit splits at 128: the half clear blue comes back opaque, and only the green stays
    // clear.
    case Keeps::rgb5Alpha1: return {fiveBits(c.r), fiveBits(c.g), fiveBits(c.b), uint8_t(c.a >= 128 ? 255 : 0)};
    }
    // Reached only by a value outside the enumerators; the switch returns for each named one.
    return c;
}

// Must agree with the alpha that kept() returns: the kinds listed here pass on something of c.a,
// the others give 255.
bool keepsAlpha(Keeps keeps) {
    return keeps == Keeps::rgba || keeps == Keeps::greyAlpha || keeps == Keeps::rgb5Alpha1;
}

// One row of the decoding test: write builds the file's bytes from the test image, and keeps says
// how its colours are expected back. The text in what is more than a label, as the test looks for
// "palette" in it.
struct KindCase {
    const char* what;
    const char* name;  // the file name the picture is read under
    std::function<Bytes(const picturefile::Image&)> write;
    Keeps keeps;
};

// Sets the fields the table varies and leaves the others at their defaults; mirroredTga sets
// rightFirst itself. mapBits matters only for colour mapped pictures (type 1).
picturefile::TgaKind tgaKind(int type, int bits, bool rle, bool topFirst = false, int mapBits = 24) {
    picturefile::TgaKind kind;
    kind.type = type;
    kind.bits = bits;
    kind.rle = rle;
    kind.topFirst = topFirst;
    kind.mapEntryBits = mapBits;
    return kind;
}

// The writer holds its own copy of kind, as it runs long after the argument is gone. sgiOf and
// pngOf capture by value for the same reason.
std::function<Bytes(const picturefile::Image&)> tgaOf(picturefile::TgaKind kind) {
    return [kind](const picturefile::Image& image) { return picturefile::tga(image, kind); };
}

std::function<Bytes(const picturefile::Image&)> sgiOf(int channels, bool rle) {
    return [=](const picturefile::Image& image) { return picturefile::sgi(image, channels, rle); };
}

std::function<Bytes(const picturefile::Image&)> pngOf(int type, int depth, bool interlaced = false) {
    return [=](const picturefile::Image& image) { return picturefile::png(image, type, depth, interlaced); };
}

// The one kind that needs rightFirst, which tgaKind takes no argument for. The image handed in is
// not mirrored: the file stores its rows right to left and the decoder has to turn them back, so
// the expected pixels are the same as for the other kinds.
Bytes mirroredTga(const picturefile::Image& image) {
    picturefile::TgaKind kind = tgaKind(2, 24, false, true);
    kind.rightFirst = true;
    return picturefile::tga(image, kind);
}

// The numbers are those of the file formats. For TGA, type 1 is colour mapped, 2 true colour and 3
// grey, followed by bits a pixel. For PNG, colour type 0 is grey, 2 RGB, 3 palette, 4 grey with
// alpha and 6 RGBA, followed by bits a sample. A new row needs the Keeps that matches what its
// format can store, or the pixel comparison fails.
const KindCase kindCases[] = {
    {"tga 24 bits", "a.tga", tgaOf(tgaKind(2, 24, false)), Keeps::rgb},
    {"tga 32 bits with alpha", "a.TGA", tgaOf(tgaKind(2, 32, false)), Keeps::rgba},
    {"tga 16 bits with alpha bit", "a.tga", tgaOf(tgaKind(2, 16, false)), Keeps::rgb5Alpha1},
    {"tga 15 bits", "a.tga", tgaOf(tgaKind(2, 15, false)), Keeps::rgb5},
    {"tga run length 24 bits", "a.tga", tgaOf(tgaKind(2, 24, true)), Keeps::rgb},
    {"tga run length 32 bits top row first", "a.tga", tgaOf(tgaKind(2, 32, true, true)), Keeps::rgba},
    {"tga right to left, top row first", "a.tga", mirroredTga, Keeps::rgb},
    {"tga colour mapped", "a.tga", tgaOf(tgaKind(1, 8, false)), Keeps::rgb},
    {"tga colour mapped run length, 32-bit map", "a.tga", tgaOf(tgaKind(1, 8, true, false, 32)), Keeps::rgba},
    {"tga grey", "a.tga", tgaOf(tgaKind(3, 8, false)), Keeps::grey},
    {"tga grey and alpha run length", "a.tga", tgaOf(tgaKind(3, 16, true)), Keeps::greyAlpha},
    {"sgi grey verbatim", "a.bw", sgiOf(1, false), Keeps::grey},
    {"sgi grey and alpha run length", "a.rgb", sgiOf(2, true), Keeps::greyAlpha},
    {"sgi rgb verbatim", "a.rgb", sgiOf(3, false), Keeps::rgb},
    {"sgi rgb run length", "a.rgb", sgiOf(3, true), Keeps::rgb},
    {"sgi rgba run length", "a.rgba", sgiOf(4, true), Keeps::rgba},
    {"png rgb 8", "a.png", pngOf(2, 8), Keeps::rgb},
    {"png rgb 16", "a.png", pngOf(2, 16), Keeps::rgb},
    {"png rgba 8", "a.png", pngOf(6, 8), Keeps::rgba},
    {"png rgba 16 interlaced", "a.png", pngOf(6, 16, true), Keeps::rgba},
    {"png grey 1", "a.png", pngOf(0, 1), Keeps::grey},
    {"png grey 2", "a.png", pngOf(0, 2), Keeps::grey},
    {"png grey 4", "a.png", pngOf(0, 4), Keeps::grey},
    {"png grey 8", "a.png", pngOf(0, 8), Keeps::grey},
    {"png grey 16", "a.png", pngOf(0, 16), Keeps::grey},
    {"png grey alpha 8", "a.png", pngOf(4, 8), Keeps::greyAlpha},
    {"png grey alpha 16", "a.png", pngOf(4, 16), Keeps::greyAlpha},
    {"png palette 8 with transparency", "a.png", pngOf(3, 8), Keeps::rgba},
    {"png palette 4 with transparency", "a.png", pngOf(3, 4), Keeps::rgba},
    // Content decides: a PNG named like a TGA is still a PNG.
    {"png under a tga name", "a.tga", pngOf(2, 8), Keeps::rgb},
};

PRINT_CASE_AS_WHAT(KindCase)

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKinds, DecodesEveryPixelBottomRowFirst) {
    const KindCase& c = GetParam();
    picturefile::Image image = testImage();
    Bytes bytes = c.write(image);
    Picture picture;
    std::string problem;
    // The asserts from here to the buffer size end the test on failure, because the loops below
    // index the pixels on the strength of them.
    ASSERT_TRUE(decodePicture(bytes.data(), bytes.size(), c.name, picture, problem)) << problem;
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    ASSERT_EQ(picture.hasAlpha(), keepsAlpha(c.keeps));
    // The header alone says as much, before anything is decoded (only a palette's
    // transparency chunk, which follows the header, adds an alpha the header cannot tell).
    PictureSize claimed;
    ASSERT_TRUE(claimedPictureSize(bytes.data(), bytes.size(), c.name, claimed));
    EXPECT_EQ(claimed.width, 3u);
    EXPECT_EQ(claimed.height, 2u);
    // The exception hangs on the word "palette" in the case's name, so renaming a case can switch
    // this check on or off. The colour mapped TGAs are not excepted: their claimed channels must
    // match too, four with a 32-bit map.
    if (std::string(c.what).find("palette") == std::string::npos) {
        EXPECT_EQ(claimed.channels, picture.channels);
    }
    // With this size confirmed, the last pixel read below, number 5, lies inside the buffer: it
    // starts at 15 of 18 bytes with three channels, and at 20 of 24 with four.
    ASSERT_EQ(picture.pixels.size(), size_t(3 * 2 * picture.channels));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The decoded rows start at the bottom and the image's at the top, hence 1 - y:
            // decoded row 0 is compared with image row 1 (white, black, orange).
            Rgba want = kept(image.at(x, 1 - y), c.keeps);
            const uint8_t* got = &picture.pixels[size_t(y * 3 + x) * size_t(picture.channels)];
            // Without alpha a pixel has three bytes, so got[3] would be the next pixel's red, or
            // past the end for the last pixel.
            uint8_t alpha = picture.hasAlpha() ? got[3] : 255;
            // Comparing all four channels as ints makes a failure print the whole colour as
            // numbers.
            EXPECT_EQ((std::vector<int>{got[0], got[1], got[2], alpha}),
                      (std::vector<int>{want.r, want.g, want.b, want.a}))
                << "pixel " << x << ", " << y << " from the bottom";
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureKinds, ::testing::ValuesIn(kindCases), NameByWhat());

// The names given here are misleading ("x.tga") or have no extension ("x"), so only the content
// can lead to the right decoder.
TEST(PictureDecoders, BmpAndJpegAreToldByTheirSignature) {
    imagefile::Picture rgb{2, 1, {10, 20, 30, 200, 100, 50}};
    Bytes bmp = imagefile::bmp24(rgb);
    Picture picture;
    std::string problem;
    ASSERT_TRUE(decodePicture(bmp.data(), bmp.size(), "x.tga", picture, problem)) << problem;
    EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{10, 20, 30, 200, 100, 50}));

    TempFolder folder;
    imagefile::Picture flat{8, 8, std::vector<uint8_t>(8 * 8 * 3, 0)};
    // The halves differ in colour to reveal the row order after decoding; flat counts y from the
    // top, so red is above.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) flat.set(x, y, y < 4 ? 255 : 0, 0, y < 4 ? 0 : 255);
    ASSERT_TRUE(imagefile::writeJpeg("red_over_blue.jpg", flat, 95));
    ASSERT_TRUE(readPictureFile("red_over_blue.jpg", picture, problem)) << problem;
    ASSERT_EQ(picture.width, 8);
    Bytes jpeg;
    ASSERT_TRUE(readPictureBytes("red_over_blue.jpg", jpeg, problem)) << problem;
    PictureSize claimed;
    ASSERT_TRUE(claimedPictureSize(jpeg.data(), jpeg.size(), "x", claimed));
    EXPECT_EQ(claimed.width, 8u);
    EXPECT_EQ(claimed.height, 8u);
    ASSERT_TRUE(claimedPictureSize(bmp.data(), bmp.size(), "x", claimed));
    EXPECT_EQ(claimed.width, 2u);
    EXPECT_EQ(claimed.height, 1u);
    // Byte 2 is the blue of the first pixel. JPEG is lossy, so the test asks for more than 200
    // rather than exactly 255.
    EXPECT_GT(picture.pixels[2], 200) << "the bottom row comes first: blue";
    // Row 7 is the last one stored, and its first pixel starts at byte 7 * 8 * 3 = 168, where its
    // red is.
    EXPECT_GT(picture.pixels[(7 * 8) * 3], 200) << "the top row is red";
}

// A JPEG may hold any number of scans, each costing a pass over the picture: 500 are read,
// one more is refused before the picture is decoded.
TEST(PictureDecoders, JpegOfMoreThan500ScansIsRefused) {
    TempFolder folder;
    ASSERT_TRUE(jpegfixture::writeGrayInScans("500.jpg", 16, 8, 200, 500));
    ASSERT_TRUE(jpegfixture::writeGrayInScans("501.jpg", 16, 8, 200, 501));
    Picture picture;
    std::string problem;
    ASSERT_TRUE(readPictureFile("500.jpg", picture, problem)) << problem;
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 8);
    // Covers every byte whatever the number of channels, and allows one level of rounding by the
    // lossy coding.
    for (uint8_t value : picture.pixels) ASSERT_NEAR(value, 200, 1);

    // picture still holds the pixels of 500.jpg here, so finding it empty below shows that a
    // refused read clears what was there.
    EXPECT_FALSE(readPictureFile("501.jpg", picture, problem));
    EXPECT_EQ(problem, "is a JPEG of more than 500 scans, more than any encoder writes");
    EXPECT_TRUE(picture.pixels.empty());
}

// The CRC of a PNG chunk (type and data), for pictures edited after writing.
void fixPngCrc(Bytes& png, size_t chunkAt) {
    // A chunk is a four-byte length, a four-byte type, the data and the CRC, numbers with the high
    // byte first. The length counts the data alone.
    uint32_t length = uint32_t(png[chunkAt]) << 24 | png[chunkAt + 1] << 16 | png[chunkAt + 2] << 8 | png[chunkAt + 3];
    // The sum starts at the type, past the length field, and so covers length + 4 bytes.
    uLong crc = crc32(0, png.data() + chunkAt + 4, uInt(length + 4));
    size_t at = chunkAt + 8 + length;
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

// A PNG whose header claims other sides, with its checksum made right again.
Bytes pngClaiming(uint32_t width, uint32_t height) {
    Bytes png = picturefile::png(testImage(), 2, 8);
    // The eight-byte signature and the header chunk's length and type take bytes 0 to 15, so the
    // width is at 16 and the height at 20, high byte first.
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    // The header chunk starts right after the signature. With a stale checksum the file could be
    // refused for that instead of for its size.
    fixPngCrc(png, 8);
    return png;
}

// TGA stores its sides low byte first, at 12 and 14. The pixel data stays that of the 3 x 2
// picture, so claiming 3 x 2 gives back a valid file, which the cut short cases start from.
Bytes tgaClaiming(uint16_t width, uint16_t height, bool rle) {
    Bytes tga = picturefile::tga(testImage(), tgaKind(2, 24, rle));
    tga[12] = uint8_t(width), tga[13] = uint8_t(width >> 8);
    tga[14] = uint8_t(height), tga[15] = uint8_t(height >> 8);
    return tga;
}

// SGI stores its sides high byte first, at 6 and 8, the reverse of TGA. Here too the data stays
// that of the 3 x 2 picture.
Bytes sgiClaiming(uint16_t width, uint16_t height, bool rle) {
    Bytes sgi = picturefile::sgi(testImage(), 3, rle);
    sgi[6] = uint8_t(width >> 8), sgi[7] = uint8_t(width);
    sgi[8] = uint8_t(height >> 8), sgi[9] = uint8_t(height);
    return sgi;
}

// A 3 x 2 BMP whose 40-byte header claims width x height (negative: top row first).
Bytes bmpClaiming(int32_t width, int32_t height) {
    imagefile::Picture small{3, 2, std::vector<uint8_t>(3 * 2 * 3, 90)};
    Bytes bmp = imagefile::bmp24(small);
    // Both sides are stored low byte first. The cast to unsigned keeps the two's complement bits
    // of a negative height: -20000 is 0xFFFFB1E0, written as E0 B1 FF FF.
    for (int i = 0; i < 4; ++i) {
        bmp[18 + size_t(i)] = uint8_t(uint32_t(width) >> (8 * i));
        bmp[22 + size_t(i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return bmp;
}

// A BMP with the 12-byte core header claiming width x height at one bit a pixel, and no rows.
Bytes bmpCoreHeaderClaiming(uint16_t width, uint16_t height) {
    Bytes bmp = {'B', 'M'};
    // The file's whole length and, two fields on, the offset of its rows: 14 bytes of file header,
    // 12 of core header and 6 of palette make 32. The two are equal because no row follows.
    imagefile::put32(bmp, 14 + 12 + 6);
    imagefile::put32(bmp, 0);
    imagefile::put32(bmp, 14 + 12 + 6);
    // The header's own length is what tells a core header, with its 16-bit sides, from the 40-byte
    // one.
    imagefile::put32(bmp, 12);
    imagefile::put16(bmp, width);
    imagefile::put16(bmp, height);
    imagefile::put16(bmp, 1);
    imagefile::put16(bmp, 1);
    // One bit a pixel needs a palette of two colours, three bytes each in a core header: black and
    // white.
    bmp.insert(bmp.end(), {0, 0, 0, 255, 255, 255});
    return bmp;
}

// keep must be less than the length of bytes: a larger value would pad with zeros instead of
// cutting.
Bytes cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// A run-length TGA whose only packet repeats one pixel 128 times over a 3 x 2 picture.
Bytes tgaRunPastThePicture() {
    // Keeps the 18-byte header alone; a true colour file written here has neither a map nor an
    // identifier before its pixels.
    Bytes tga = cut(picturefile::tga(testImage(), tgaKind(2, 24, true)), 18);
    // The high bit of 0xFF marks a run and the low seven bits hold its length less one, 127 + 1 =
    // 128, against the picture's 6 pixels. The three bytes after it are the pixel.
    tga.insert(tga.end(), {0xFF, 1, 2, 3});
    return tga;
}

// An SGI row whose run of 100 bytes is longer than its row of 3.
Bytes sgiRunPastItsRow() {
    Bytes sgi = picturefile::sgi(testImage(), 3, true);
    // After the 512-byte header comes the table of row starts, four bytes each with the high byte
    // first; its first entry is read here.
    size_t firstRowAt = size_t(sgi[512]) << 24 | sgi[513] << 16 | sgi[514] << 8 | sgi[515];
    // A count byte with the high bit clear repeats the next byte that many times, so 100 makes a
    // run of 100.
    sgi[firstRowAt] = 100;
    return sgi;
}

Bytes sgiRowOutsideTheFile() {
    Bytes sgi = picturefile::sgi(testImage(), 3, true);
    // Overwrites the high byte of the first row's start, which puts it at 0x7F000000 or beyond,
    // some two thousand million bytes into a tiny file.
    sgi[512] = 0x7F;
    return sgi;
}

Bytes sgiOfTwoBytesAChannel() {
    Bytes sgi = picturefile::sgi(testImage(), 3, false);
    // Byte 3 of the header is the number of bytes a channel; the planes still hold one each.
    sgi[3] = 2;
    return sgi;
}

// One row of the refusal test. The bytes are built when the test runs, and problemHas is a part of
// the message that tells which check refused them.
struct RefusalCase {
    const char* what;
    const char* name;
    std::function<Bytes()> bytes;
    const char* problemHas;
};

// The sizes are picked to reach one check each. 65535 is over the limit of 8192 a side; 8000 is
// under it, so only the comparison with the file's length can refuse it: even in runs of 128,
// 64,000,000 TGA pixels need 500,000 packets of 4 bytes. A whole 3 x 2 TGA takes 18 + 18 = 36
// bytes, so cutting at 30 loses two pixels. The SGI row tables end at 512 + 48 = 560, so 530 falls
// inside them.
const RefusalCase refusalCases[] = {
    {"tga header cut short", "a.tga", [] { return cut(tgaClaiming(3, 2, false), 10); }, "cut short"},
    {"tga pixels cut short", "a.tga", [] { return cut(tgaClaiming(3, 2, false), 30); }, "more than its"},
    {"tga of 65535 x 65535", "a.tga", [] { return tgaClaiming(65535, 65535, false); }, "more than 8192"},
    {"tga of 8000 x 8000 in a few bytes", "a.tga", [] { return tgaClaiming(8000, 8000, true); }, "more than its"},
    {"tga run length cut short", "a.tga", [] { return cut(tgaClaiming(3, 2, true), 24); }, "ends inside"},
    {"tga run past the picture", "a.tga", tgaRunPastThePicture, "past the picture"},
    {"tga of an unknown type", "a.tga", [] { Bytes b = tgaClaiming(3, 2, false); b[2] = 5; return b; }, "kind"},
    {"tga colour mapped without a map", "a.tga",
     [] { Bytes b = picturefile::tga(testImage(), tgaKind(1, 8, false)); b[1] = 0; return b; }, "kind"},
    {"sgi header cut short", "a.rgb", [] { return cut(sgiClaiming(3, 2, false), 100); }, "cut short"},
    {"sgi planes cut short", "a.rgb", [] { return cut(sgiClaiming(3, 2, false), 520); }, "more than its"},
    {"sgi of 65535 x 65535", "a.rgb", [] { return sgiClaiming(65535, 65535, true); }, "more than 8192"},
    {"sgi of 8000 x 8000 in a few bytes", "a.rgb", [] { return sgiClaiming(8000, 8000, true); }, "more than its"},
    {"sgi row tables cut short", "a.rgb", [] { return cut(sgiClaiming(3, 2, true), 530); }, "row tables"},
    {"sgi run past its row", "a.rgb", sgiRunPastItsRow, "past its row"},
    {"sgi row outside the file", "a.rgb", sgiRowOutsideTheFile, "outside the file"},
    {"sgi of two bytes a channel", "a.rgb", sgiOfTwoBytesAChannel, "2 bytes a channel"},
    // The BMP's claimed size is judged from its header, before any row is read.
    {"bmp of 20000 x 20000 top row first", "a.bmp", [] { return bmpClaiming(20000, -20000); }, "more than 8192"},
    {"bmp of 8000 x 8000 in a few bytes", "a.bmp", [] { return bmpClaiming(8000, 8000); }, "more than its"},
    {"bmp core header of 20000 x 20000", "a.bmp", [] { return bmpCoreHeaderClaiming(20000, 20000); }, "more than 8192"},
    {"png cut short", "a.png", [] { return cut(picturefile::png(testImage(), 6, 8), 60); }, "PNG"},
    {"png of 65535 x 65535", "a.png", [] { return pngClaiming(65535, 65535); }, "more than 8192"},
    {"png of 8000 x 8000 in a few bytes", "a.png", [] { return pngClaiming(8000, 8000); }, "more than its"},
    {"jpeg with nothing after its start", "a.jpg", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}; }, "JPEG"},
    {"unknown bytes under a png name", "a.png", [] { return Bytes{1, 2, 3, 4, 5, 6}; }, "no picture"},
    {"tga bytes under another name", "a.rgb", [] { return tgaClaiming(3, 2, false); }, "no picture"},
    {"empty file", "a.tga", [] { return Bytes(); }, "cut short"},
};

PRINT_CASE_AS_WHAT(RefusalCase)

class PictureRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PictureRefusals, RefusesWithAMessage) {
    const RefusalCase& c = GetParam();
    Bytes bytes = c.bytes();
    Picture picture;
    std::string problem;
    // For the empty file data() may be null, with a size of 0.
    EXPECT_FALSE(decodePicture(bytes.data(), bytes.size(), c.name, picture, problem));
    // Looking for the case's own words keeps it from passing because some other check refused the
    // file first.
    EXPECT_NE(problem.find(c.problemHas), std::string::npos) << "problem: " << problem;
}

INSTANTIATE_TEST_SUITE_P(Hostile, PictureRefusals, ::testing::ValuesIn(refusalCases), NameByWhat());

TEST(PictureDecoders, TgaIndexPastTheColourMapIsOpaqueBlack) {
    // The rows are written bottom first with one index byte a pixel, so the file's last byte
    // belongs to the top right pixel.
    Bytes tga = picturefile::tga(testImage(), tgaKind(1, 8, false));
    tga.back() = 250;  // the top row's last pixel; the map has six entries
    Picture picture;
    std::string problem;
    ASSERT_TRUE(decodePicture(tga.data(), tga.size(), "a.tga", picture, problem)) << problem;
    // Pixel 5 is the top right one: row 1 from the bottom, 1 * 3 + 2. It was blue before the edit,
    // so black can only come from the index out of range.
    const uint8_t* topRight = &picture.pixels[size_t(5) * 3];
    EXPECT_EQ((std::vector<int>{topRight[0], topRight[1], topRight[2]}), (std::vector<int>{0, 0, 0}));
}

// The folder has a picture's extension, so its name alone gives no ground to refuse it. For the
// missing file only the failure is checked, not the message.
TEST(PictureDecoders, FilesThatAreNoRegularFileAreNotRead) {
    TempFolder folder;
    folder.makeFolder("folder.tga");
    Picture picture;
    std::string problem;
    EXPECT_FALSE(readPictureFile("folder.tga", picture, problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_FALSE(readPictureFile("missing.tga", picture, problem));
}

}  // namespace
