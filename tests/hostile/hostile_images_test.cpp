// Hostile BMP files: headers whose sizes, offsets and colour tables point past the end of the
// file, widths and heights whose product overflows, absurd sizes in tiny files. Each is refused
// through the reader's own box and a null result, never read past its bytes (the sanitizer
// build runs the same rows); as a material texture the refusal ends the process with status 0.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/textures.h"
#include "platform/dib.h"
#include "tests/hostile/hostile_support.h"
#include "tests/model/bmp_builder.h"

using tds::Bytes;

namespace {

// The two refusals the rows tell apart: a file whose format is not recognised at all, and one that
// is recognised but cannot be turned into pixels.
const char* const conversionError = "Image file conversion error.";
const char* const unknownFormat = "Unknown DIB file format.";

// BMP fields are little-endian, so the low byte goes first. Bits of v above the sixteenth are
// dropped.
void put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// The fields of a file header and a 40-byte header, written as given.
struct Header {
    // 54 is the 14-byte file header plus the 40-byte header, the place where pixels start when
    // nothing lies between.
    uint32_t pixelOffset = 54;
    uint32_t headerSize = 40;
    int32_t width = 1;
    // Signed, because a negative height marks a picture stored top row first. Some rows depend on
    // this.
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
};

// The file size goes into the header and also sets the length, with 0x5A as filler. A small
// fileSize does not shorten the header already written, so a cut header needs truncated() as well.
Bytes bmp(const Header& h, size_t fileSize) {
    Bytes b = {'B', 'M'};
    put32(b, uint32_t(fileSize));
    put32(b, 0);
    put32(b, h.pixelOffset);
    put32(b, h.headerSize);
    put32(b, uint32_t(h.width));
    put32(b, uint32_t(h.height));
    put16(b, 1);
    put16(b, h.bitCount);
    put32(b, h.compression);
    for (int i = 0; i < 5; ++i) put32(b, 0);  // image size, resolution, ...
    b.resize(34 + 14);
    b[46] = uint8_t(h.colorsUsed), b[47] = uint8_t(h.colorsUsed >> 8);
    b[48] = uint8_t(h.colorsUsed >> 16), b[49] = uint8_t(h.colorsUsed >> 24);
    b.resize(fileSize > b.size() ? fileSize : b.size(), 0x5A);
    return b;
}

// Takes a plain function pointer, so the lambdas in the table cannot capture anything. Each row
// starts from the defaults and states just the fields it changes.
Header with(void (*change)(Header&)) {
    Header h;
    change(h);
    return h;
}

// The box is the literal text here. The death test below turns it into a regular expression
// itself.
struct ImageRow {
    const char* name;
    Bytes file;
    const char* box;
};

std::ostream& operator<<(std::ostream& os, const ImageRow& row) { return os << row.name; }

// Works on its own copy. A size above the current length would append zeros instead of cutting.
Bytes truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Starts directly with the 12-byte header, without the "BM" file header in front. Its sizes are
// 16-bit, so 65535 is the largest: at 24 bits that asks for rows of 196608 bytes, nearly 13
// thousand million bytes in all, from a file of 40.
Bytes coreHeader(uint16_t width, uint16_t height, uint16_t bitCount, size_t fileSize) {
    Bytes b;
    put32(b, 12);
    put16(b, width);
    put16(b, height);
    put16(b, 1);
    put16(b, bitCount);
    b.resize(fileSize, 0);
    return b;
}

// Some rows aim at the arithmetic: 65536 * 65536 is 2^32 and becomes 0 in 32 bits, and INT32_MIN
// has no positive counterpart, so negating it overflows. Others are simply too short: 4 by 4 at 24
// bits needs 48 bytes after offset 54, but the file has 60. Add new rows at the end, because the
// material test below picks rows by position.
std::vector<ImageRow> imageRows() {
    return {
        {"Empty", {}, unknownFormat},
        {"OnlyTheMagic", {'B', 'M'}, unknownFormat},
        {"HeaderCutShort", truncated(bmp(Header(), 58), 30), conversionError},
        {"PixelOffsetPastTheEnd", bmp(with([](Header& h) { h.pixelOffset = 1000; }), 100),
         conversionError},
        {"PixelOffsetOfAllOnes", bmp(with([](Header& h) { h.pixelOffset = 0xFFFFFFFF; }), 100),
         conversionError},
        {"RowsPastTheEnd", bmp(with([](Header& h) { h.width = 4, h.height = 4; }), 60),
         conversionError},
        {"ColourTableOfAllOnes",
         bmp(with([](Header& h) { h.bitCount = 8, h.colorsUsed = 0xFFFFFFFF; }), 100),
         conversionError},
        {"ColourTablePastTheEnd", bmp(with([](Header& h) { h.bitCount = 8; }), 300),
         conversionError},
        {"BitFieldMasksPastTheEnd",
         bmp(with([](Header& h) { h.bitCount = 32, h.compression = 3; }), 56), conversionError},
        {"WidthTimesHeightOverflows32Bits",
         bmp(with([](Header& h) { h.width = 65536, h.height = 65536, h.bitCount = 32; }), 200),
         conversionError},
        {"LargestWidthAndHeight",
         bmp(with([](Header& h) { h.width = 0x7FFFFFFF, h.height = 0x7FFFFFFF; }), 200),
         conversionError},
        {"LargestWidthOneBitDeep",
         bmp(with([](Header& h) { h.width = 0x7FFFFFFF, h.bitCount = 1; }), 200), conversionError},
        {"OneByHundredMillionInHundredBytes",
         bmp(with([](Header& h) { h.height = 100000000; }), 100), conversionError},
        {"HundredMillionTopDownRows",
         bmp(with([](Header& h) { h.height = -100000000; }), 100), conversionError},
        {"SmallestHeight", bmp(with([](Header& h) { h.height = INT32_MIN; }), 100), conversionError},
        {"NegativeWidth", bmp(with([](Header& h) { h.width = -4; }), 100), conversionError},
        {"ZeroWidth", bmp(with([](Header& h) { h.width = 0; }), 100), conversionError},
        {"ZeroHeight", bmp(with([](Header& h) { h.height = 0; }), 100), conversionError},
        {"ZeroBitsPerPixel", bmp(with([](Header& h) { h.bitCount = 0; }), 100), conversionError},
        {"HeaderSizeOfAllOnes", bmp(with([](Header& h) { h.headerSize = 0xFFFFFFFF; }), 100),
         unknownFormat},
        {"BareCoreHeaderOfLargestSize", coreHeader(65535, 65535, 24, 40), conversionError},
        {"BareCoreHeaderCutShort", coreHeader(2, 2, 24, 12), conversionError},
        {"RunLengthData", bmp(with([](Header& h) { h.bitCount = 8, h.compression = 1; }), 1200),
         conversionError},
    };
}

class HostileBmp : public ::testing::TestWithParam<ImageRow> {
protected:
    // Drops boxes recorded by an earlier test, so the comparison sees those of this row alone.
    void SetUp() override { scripted::reset(); }
};

TEST_P(HostileBmp, IsRefusedWithTheReadersBox) {
    const ImageRow& row = GetParam();
    TempFolder folder;
    folder.write("data/image.bmp", row.file);
    RgbImage* image = loadBmpImage("data/image.bmp");
    EXPECT_EQ(image, nullptr);
    // Reached only when the refusal failed. The pixels and the struct are separate allocations,
    // and freeing them keeps a leak report from hiding the real failure.
    if (image) std::free(image->pixels), std::free(image);
    std::vector<hostile::Caption> expected = {{"Error", row.box}};
    EXPECT_EQ(hostile::captionsOf(scripted::boxes()), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileBmp, ::testing::ValuesIn(imageRows()),
                         [](const ::testing::TestParamInfo<ImageRow>& info) { return info.param.name; });

// As the font sheet the same files give the reader's box and then the builder's own.
TEST(HostileFontSheet, IsRefusedWithTwoBoxesAndNoTexture) {
    scripted::GlContext context(8, 8);
    for (const ImageRow& row : imageRows()) {
        SCOPED_TRACE(row.name);
        scripted::reset();
        TempFolder folder;
        folder.write("data/font.bmp", row.file);
        // An arbitrary marker: a refused sheet must leave the caller's texture name untouched.
        GLuint name = 12345;
        EXPECT_FALSE(createFontTexture("data/font.bmp", &name));
        EXPECT_EQ(name, 12345u);
        std::vector<hostile::Caption> expected = {
            {"Error", row.box}, {"data/font.bmp", "Chyba na\xE8\xEDtania obr\xE1zka."}};
        EXPECT_EQ(hostile::captionsOf(scripted::boxes()), expected);
    }
}

// A palette index past a short colour table is a black pixel, not a broken file.
TEST(HostileBmpPalette, IndexPastTheTableIsBlack) {
    scripted::reset();
    // Two 8-bit pixels over a table of one colour: index 0 finds it, and index 200 lies past the
    // end and must give 0, 0, 0.
    bmpfixture::BmpFile layout;
    layout.width = 2;
    layout.height = 1;
    layout.bitCount = 8;
    layout.colorsUsed = 1;
    layout.palette = {{10, 20, 30}};
    layout.values = {0, 200};
    TempFolder folder;
    folder.write("data/image.bmp", bmpfixture::build(layout));
    RgbImage* image = loadBmpImage("data/image.bmp");
    ASSERT_NE(image, nullptr);
    // Two pixels of three bytes each, copied so that they compare as a vector.
    std::vector<uint8_t> pixels(image->pixels, image->pixels + 6);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{10, 20, 30, 0, 0, 0}));
    std::free(image->pixels);
    std::free(image);
    EXPECT_TRUE(scripted::boxes().empty());
}

// As a material texture a hostile BMP ends the process with status 0, after the box.
class HostileBmpMaterial : public ::testing::TestWithParam<ImageRow> {};

TEST_P(HostileBmpMaterial, EndsTheProcessWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ImageRow& row = GetParam();
    TempFolder folder;
    folder.write("data/wall.bmp", row.file);
    // One zeroed entry for each of the 100 texture slots; the call below aims at slot 0.
    GLuint slots[100] = {};
    std::string box = std::string("box \\[Error\\] ") + row.box;
    // Escapes the dots for the regular expression, so "format." becomes "format\.". The insertion
    // moves the dot to at + 1, so the search goes on from at + 2; starting any earlier would find
    // the same dot again without end.
    for (size_t at = box.find('.'); at != std::string::npos; at = box.find('.', at + 2))
        box.insert(at, "\\");
    // The report is set up before the texture call, since that call must end the process itself.
    EXPECT_EXIT(
        {
            hostile::reportBoxesAtExit();
            scripted::GlContext context(8, 8);
            createBmpTexture(slots, "data/wall.bmp", 0);
        },
        ::testing::ExitedWithCode(0), box);
}

// A sample by position: a pixel offset past the end, the 32-bit overflow, the hundred million rows
// and the header size of all ones. The first three end in the conversion box and the last in the
// unknown format box. Inserting a row earlier in the table would shift the choice.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileBmpMaterial,
    ::testing::Values(imageRows()[3], imageRows()[9], imageRows()[12], imageRows()[19]),
    [](const ::testing::TestParamInfo<ImageRow>& info) { return info.param.name; });

}  // namespace
