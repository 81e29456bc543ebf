// The BMP reader: every header kind and bit depth, colour tables, bit fields, row orders, and
// files that lie about their sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dib.h"
#include "platform/scripted/scripted.h"
#include "tests/model/bmp_builder.h"
#include "tests/model/case_names.h"
#include "tests/support/temp_folder.h"

namespace {

using bmpfixture::BmpFile;
using bmpfixture::Rgb;

struct Loaded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // bottom row first, as the reader delivers them
};

// Copies the picture out and frees it, so tests hold no reader memory. The pixels are tightly
// packed R, G, B bytes without row padding. The buffer and the image are separate blocks from the
// C heap, and the buffer goes first because its pointer is kept in the image.
Loaded load(const std::string& path) {
    Loaded result;
    RgbImage* image = loadBmpImage(path.c_str());
    if (!image) return result;
    result.ok = true;
    result.width = image->width;
    result.height = image->height;
    for (size_t i = 0; i < size_t(image->width) * image->height; ++i) {
        const unsigned char* p = image->pixels + i * 3;
        result.pixels.push_back(Rgb{p[0], p[1], p[2]});
    }
    free(image->pixels);
    free(image);
    return result;
}

// Goes through a real file, since the reader takes a path. The folder lives only until the return,
// which is enough because load() has copied the pixels by then.
Loaded loadBytes(const std::vector<uint8_t>& bytes) {
    TempFolder folder;
    folder.write("data/t.bmp", bytes);
    return load("data/t.bmp");
}

// The texts in the order the boxes were shown, so one comparison checks their number, order and
// wording.
std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const scripted::Box& box : scripted::boxes()) texts.push_back(box.text);
    return texts;
}

// A colour of an 8-bit palette with nothing regular about it.
Rgb paletteColor(uint32_t i) { return Rgb{uint8_t(37 * i + 11), uint8_t(91 * i + 200), uint8_t(13 * i * i + 5)}; }

// Colours that 5 bits per channel hold exactly.
Rgb cornerColor(uint32_t i) { return Rgb{uint8_t(i & 1 ? 255 : 0), uint8_t(i & 2 ? 255 : 0), uint8_t(i & 4 ? 255 : 0)}; }

// For the indices 0 to 7 that paint() uses no channel wraps, and the eight colours differ in every
// channel.
Rgb deepColor(uint32_t i) { return Rgb{uint8_t(200 - 23 * i), uint8_t(7 + 31 * i), uint8_t(90 + 17 * i)}; }

// A picture of the file's size with distinct neighbouring pixels; returns its colours top row
// first and fills the pixel data of the file.
std::vector<Rgb> paint(BmpFile& bmp) {
    uint32_t rows = uint32_t(bmp.height < 0 ? -bmp.height : bmp.height);
    uint32_t levels = bmp.bitCount <= 8 ? std::min(8u, 1u << bmp.bitCount) : 8;
    if (bmp.bitCount <= 8) {
        // The table is written in full, 2, 16 or 256 entries, because colorsUsed stays 0, which in
        // a BMP stands for a complete table.
        for (uint32_t i = 0; i < (1u << bmp.bitCount); ++i) bmp.palette.push_back(paletteColor(i));
    }
    std::vector<Rgb> picture;
    for (uint32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < bmp.width; ++x) {
            // A step right changes k by 1 and a step down by 3, so direct neighbours differ even
            // with the two levels of a 1-bit picture. With eight levels the rows start at 0, 3 and
            // 6.
            uint32_t k = (uint32_t(x) + 3 * y) % levels;
            Rgb c = bmp.bitCount <= 8 ? bmp.palette[k] : bmp.bitCount == 16 ? cornerColor(k) : deepColor(k);
            // Both lists are filled at every depth; build() takes the one that the depth calls
            // for.
            bmp.values.push_back(k);
            bmp.colors.push_back(c);
            picture.push_back(c);
        }
    }
    return picture;
}

// Gives the order in which the reader delivers rows. Six pixels of width 2 are copied as rows 2,
// 1, 0. The width must not be 0.
std::vector<Rgb> bottomRowFirst(const std::vector<Rgb>& topRowFirst, int width) {
    std::vector<Rgb> flipped;
    for (size_t row = topRowFirst.size() / width; row-- > 0;) {
        flipped.insert(flipped.end(), topRowFirst.begin() + row * width, topRowFirst.begin() + (row + 1) * width);
    }
    return flipped;
}

class Bmp : public ::testing::Test {
protected:
    // The list of shown boxes is shared by the whole process, and tests compare it exactly, so
    // each starts from a reset backend.
    void SetUp() override { scripted::reset(); }
};

// ---- Header kind x bits per pixel x width ----

struct HeaderKind {
    bool fileHeader;
    uint32_t headerSize;
};
// GoogleTest finds this by the argument's type and prints it in failures instead of the raw bytes.
void PrintTo(const HeaderKind& kind, std::ostream* os) {
    *os << (kind.fileHeader ? "file header + " : "bare ") << kind.headerSize;
}

class BmpVariants : public ::testing::TestWithParam<std::tuple<HeaderKind, int, int>> {
protected:
    void SetUp() override { scripted::reset(); }
};

// The widths 3, 4 and 9 vary the row padding: at 24 bits a row has 9, 12 or 27 bytes and needs 3,
// 0 or 1 more. A reader that forgot the padding would shift every row after the first.
TEST_P(BmpVariants, ReadsTheColoursBottomRowFirstWithoutPadding) {
    HeaderKind kind = std::get<0>(GetParam());
    BmpFile bmp;
    bmp.fileHeader = kind.fileHeader;
    bmp.headerSize = kind.headerSize;
    bmp.bitCount = uint16_t(std::get<1>(GetParam()));
    bmp.width = std::get<2>(GetParam());
    bmp.height = 3;
    std::vector<Rgb> picture = paint(bmp);

    Loaded image = loadBytes(bmpfixture::build(bmp));

    ASSERT_TRUE(image.ok) << (boxTexts().empty() ? "" : boxTexts()[0]);
    EXPECT_EQ(image.width, bmp.width);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, bottomRowFirst(picture, bmp.width));
    EXPECT_TRUE(scripted::boxes().empty());
}

// Yields names such as file40_24bits_width9, made only of characters GoogleTest accepts and
// different for each combination.
std::string variantName(const ::testing::TestParamInfo<std::tuple<HeaderKind, int, int>>& info) {
    HeaderKind kind = std::get<0>(info.param);
    return std::string(kind.fileHeader ? "file" : "bare") + std::to_string(kind.headerSize) + "_" +
           std::to_string(std::get<1>(info.param)) + "bits_width" + std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BmpVariants,
                         ::testing::Combine(::testing::Values(HeaderKind{true, 40}, HeaderKind{true, 12},
                                                              HeaderKind{false, 40}, HeaderKind{false, 12}),
                                            ::testing::Values(1, 4, 8, 16, 24, 32),
                                            ::testing::Values(3, 4, 9)),
                         variantName);

// ---- Colour tables ----

TEST_F(Bmp, ShortColourTableGivesBlackBeyondItsEnd) {
    BmpFile bmp;
    bmp.bitCount = 8;
    bmp.width = 4;
    bmp.colorsUsed = 2;
    bmp.palette = {Rgb{10, 20, 30}, Rgb{250, 128, 1}};
    // Indices 2 and 255 have no entry. The pixel bytes come right after the two entries, so an
    // unchecked lookup would take its colour from them or from beyond the file.
    bmp.values = {0, 1, 2, 255};
    Loaded image = loadBytes(bmpfixture::build(bmp));
    ASSERT_TRUE(image.ok);
    std::vector<Rgb> expected = {Rgb{10, 20, 30}, Rgb{250, 128, 1}, Rgb{0, 0, 0}, Rgb{0, 0, 0}};
    EXPECT_EQ(image.pixels, expected);
}

TEST_F(Bmp, ColoursUsedLocatesBarePixelData) {
    // A bare DIB has no offset field: its pixels follow the table that biClrUsed sizes.
    BmpFile bmp;
    bmp.fileHeader = false;
    bmp.bitCount = 4;
    bmp.width = 2;
    // The pixels start at 40 + 3 * 4 = 52. A reader that assumed all 16 entries would look at 104,
    // past the end of this 56-byte file.
    bmp.colorsUsed = 3;
    bmp.palette = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9}};
    bmp.values = {2, 1};
    Loaded image = loadBytes(bmpfixture::build(bmp));
    ASSERT_TRUE(image.ok);
    std::vector<Rgb> expected = {Rgb{7, 8, 9}, Rgb{4, 5, 6}};
    EXPECT_EQ(image.pixels, expected);
}

TEST_F(Bmp, DeepPixelsSkipAnOptionalColourTable) {
    BmpFile bmp;
    bmp.fileHeader = false;
    bmp.bitCount = 24;
    bmp.width = 1;
    bmp.colorsUsed = 2;
    // A 24-bit pixel needs no table, yet its 8 bytes still stand before the pixel data. Without
    // skipping them the pixel would come out as 1, 1, 1.
    bmp.palette = {Rgb{1, 1, 1}, Rgb{2, 2, 2}};
    bmp.colors = {Rgb{90, 80, 70}};
    Loaded image = loadBytes(bmpfixture::build(bmp));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, (std::vector<Rgb>{Rgb{90, 80, 70}}));
}

// ---- Row order and bit fields ----

TEST_F(Bmp, TopDownRowsComeBackBottomRowFirstWithPositiveHeight) {
    BmpFile bmp;
    bmp.width = 2;
    bmp.height = -2;
    bmp.colors = {Rgb{255, 0, 0}, Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{0, 0, 255}};  // red on top
    Loaded image = loadBytes(bmpfixture::build(bmp));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.height, 2);
    std::vector<Rgb> expected = {Rgb{0, 0, 255}, Rgb{0, 0, 255}, Rgb{255, 0, 0}, Rgb{255, 0, 0}};
    EXPECT_EQ(image.pixels, expected);
}

struct BitFieldCase {
    const char* what;
    uint16_t bitCount;
    uint32_t masks[3];
    uint32_t value;
    Rgb expected;
};
PRINT_CASE_AS_WHAT(BitFieldCase)

class BmpBitFields : public ::testing::TestWithParam<BitFieldCase> {
protected:
    void SetUp() override { scripted::reset(); }
};

// One pixel per case. Only `values` is filled, because build() ignores `colors` for 16 and 32 bits
// once compression is 3.
TEST_P(BmpBitFields, ScalesEachChannelByItsMask) {
    const BitFieldCase& c = GetParam();
    BmpFile bmp;
    bmp.bitCount = c.bitCount;
    bmp.compression = 3;
    for (int i = 0; i < 3; ++i) bmp.masks[i] = c.masks[i];
    bmp.values = {c.value};
    Loaded image = loadBytes(bmpfixture::build(bmp));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, std::vector<Rgb>{c.expected});
}

// A channel is cut out by its mask and stretched to 0 to 255. Half red, 0x8000, holds 16 out of
// 31, and 16 * 255 / 31 = 131.6 is expected as 132, not cut down to 131. In the bgrx case the top
// byte 0xAA is outside all masks and must not show up in any channel.
const BitFieldCase bitFieldCases[] = {
    {"rgb565 full channels", 16, {0xF800, 0x07E0, 0x001F}, 0xFFFF, Rgb{255, 255, 255}},
    {"rgb565 green only", 16, {0xF800, 0x07E0, 0x001F}, 0x07E0, Rgb{0, 255, 0}},
    {"rgb565 half red", 16, {0xF800, 0x07E0, 0x001F}, 0x8000, Rgb{132, 0, 0}},
    {"rgb555 as bit fields", 16, {0x7C00, 0x03E0, 0x001F}, 0x001F, Rgb{0, 0, 255}},
    {"bgrx 32 bits", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xAA123456, Rgb{0x12, 0x34, 0x56}},
    {"rgbx 32 bits reversed masks", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00123456, Rgb{0x56, 0x34, 0x12}},
    {"a zero mask gives a dark channel", 32, {0, 0x0000FF00, 0x000000FF}, 0x00FFFFFF, Rgb{0, 255, 255}},
};

INSTANTIATE_TEST_SUITE_P(Masks, BmpBitFields, ::testing::ValuesIn(bitFieldCases), NameByWhat());

// ---- Refused files and their boxes ----

// A window of the scripted backend that holds the keyboard focus.
HWND focusedWindow() {
    WNDCLASSEXA windowClass = {};
    // RegisterClassEx goes by this size, and the class has to be registered before a window can be
    // created from its name.
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "focus test";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "focus test", "focus", WS_POPUP, 0, 0, 64, 64, nullptr,
                                  nullptr, nullptr, nullptr);
    SetFocus(window);
    return window;
}

TEST_F(Bmp, MissingFileShowsTheOpenBoxOwnedByTheFocusWindow) {
    TempFolder folder;
    HWND focus = focusedWindow();
    // Without a real window the owner comparison below could pass with null on both sides.
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(loadBmpImage("data/none.bmp"), nullptr);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    const scripted::Box& box = scripted::boxes()[0];
    EXPECT_EQ(box.text, "Failed to open DIB file data/none.bmp.\n");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, MB_OK);
    EXPECT_EQ(box.owner, focus);
}

// The file does exist and so does the data folder, so the refusal must come from the name itself
// and not from a failed search. Both kinds of slash are tried, and each box repeats the name as it
// was given.
TEST_F(Bmp, NameThatClimbsOutOfItsFolderIsNotOpened) {
    TempFolder folder;
    BmpFile bmp;
    bmp.colors = {Rgb{1, 2, 3}};
    folder.write("outside.bmp", bmpfixture::build(bmp));
    folder.makeFolder("data");
    EXPECT_EQ(loadBmpImage("data/../outside.bmp"), nullptr);
    EXPECT_EQ(loadBmpImage("data\\..\\outside.bmp"), nullptr);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Failed to open DIB file data/../outside.bmp.\n",
                                                    "Failed to open DIB file data\\..\\outside.bmp.\n"}));
}

TEST_F(Bmp, VeryLongMissingPathStillGivesOneBoundedBox) {
    TempFolder folder;
    std::string path = "data/" + std::string(5000, 'x') + ".bmp";
    EXPECT_EQ(loadBmpImage(path.c_str()), nullptr);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    // A search limited to position 0 is a starts-with test; the end of so long a name may be cut
    // off in the box.
    EXPECT_EQ(scripted::boxes()[0].text.rfind("Failed to open DIB file data/xxx", 0), 0u);
}

TEST_F(Bmp, ReadsThroughLetterCase) {
    TempFolder folder;
    BmpFile bmp;
    bmp.colors = {Rgb{9, 8, 7}};
    folder.write("data/mp5sil.bmp", bmpfixture::build(bmp));
    // The name on disk is in lower case, so on a file system that tells case apart the reader has
    // to find it by another spelling.
    Loaded image = load("data/MP5SIL.BMP");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, (std::vector<Rgb>{Rgb{9, 8, 7}}));
}

struct RefusedCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string box;
};
PRINT_CASE_AS_WHAT(RefusedCase)

class BmpRefused : public ::testing::TestWithParam<RefusedCase> {
protected:
    void SetUp() override { scripted::reset(); }
};

// Comparing the whole list also fails when a second box follows the first.
TEST_P(BmpRefused, ShowsOneBoxAndGivesNoImage) {
    Loaded image = loadBytes(GetParam().bytes);
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{GetParam().box});
}

// The two messages split the cases below: this one is for data whose header size is missing or not
// supported, the other for a known header whose fields or data do not add up.
const char* unknownFormat = "Unknown DIB file format.";
const char* conversionError = "Image file conversion error.";

// 24 bits, 1x1: 54 bytes of headers, 3 of colour and 1 of padding make 58, the size that the
// altered copies below start from.
BmpFile onePixel() {
    BmpFile bmp;
    bmp.colors = {Rgb{1, 2, 3}};
    return bmp;
}

std::vector<uint8_t> withHeaderSize(uint32_t size) {
    BmpFile bmp = onePixel();
    bmp.headerSize = size;
    return bmpfixture::build(bmp);
}

// Overwrites only the header fields, low byte first: width at 14 + 4 = 18, height at 22. The data
// stays that of one pixel, so any larger size claims rows that are not there.
std::vector<uint8_t> withSize(int32_t width, int32_t height) {
    BmpFile bmp = onePixel();
    std::vector<uint8_t> bytes = bmpfixture::build(bmp);
    for (int i = 0; i < 4; ++i) bytes[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    return bytes;
}

// Works on its own copy. The cases use it at 10 for the pixel offset and at 30 for the
// compression.
std::vector<uint8_t> with32At(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    return bytes;
}

// Used at 28, the bits per pixel behind the 14-byte file header.
std::vector<uint8_t> with16At(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
    return bytes;
}

// Keeping 30 bytes leaves the header size readable but only 16 of the header's 40 bytes; keeping
// 55 leaves a single byte of the pixel row.
std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// One entry is written whatever the count says. Four bytes per entry make 0x40000000 entries
// exactly 2^32 bytes, which is 0 in 32-bit arithmetic, so a reader has to compute the table size
// in a wider type or limit the count first.
std::vector<uint8_t> eightBitsWithColorsUsed(uint32_t count) {
    BmpFile bmp;
    bmp.bitCount = 8;
    bmp.palette = {Rgb{1, 2, 3}};
    bmp.values = {0};
    bmp.colorsUsed = count;
    return bmpfixture::build(bmp);
}

// Fills both lists because build() reads `values` at 8 bits and `colors` at 24, whatever the
// compression.
std::vector<uint8_t> bitFieldsAt(uint16_t bits) {
    BmpFile bmp;
    bmp.bitCount = bits;
    bmp.compression = 3;
    bmp.palette = {Rgb{1, 2, 3}, Rgb{1, 2, 3}};
    bmp.values = {0};
    bmp.colors = {Rgb{1, 2, 3}};
    return bmpfixture::build(bmp);
}

// Several sizes aim at the arithmetic of the checks: the most negative height has no positive
// counterpart in 32 bits, and 0x7FFFFFFF squared does not fit in 32 bits either. The smaller lies,
// such as 1x2 or 2x1, need 8 bytes of pixel data where the file has 4.
const RefusedCase refusedCases[] = {
    {"124-byte header", withHeaderSize(124), unknownFormat},
    {"108-byte header", withHeaderSize(108), unknownFormat},
    {"64-byte header", withHeaderSize(64), unknownFormat},
    {"empty file", {}, unknownFormat},
    {"three bytes", {'B', 'M', 0}, unknownFormat},
    {"header cut short", truncated(bmpfixture::build(onePixel()), 30), conversionError},
    {"pixel offset past the end", with32At(bmpfixture::build(onePixel()), 10, 0xFFFFFFF0u), conversionError},
    {"pixel rows cut short", truncated(bmpfixture::build(onePixel()), 55), conversionError},
    {"height beyond the data", withSize(1, 2), conversionError},
    {"width beyond the data", withSize(2, 1), conversionError},
    {"zero width", withSize(0, 1), conversionError},
    {"zero height", withSize(1, 0), conversionError},
    {"negative width", withSize(-1, 1), conversionError},
    {"most negative height", withSize(1, INT32_MIN), conversionError},
    {"width times height overflowing", withSize(0x7FFFFFFF, 0x7FFFFFFF), conversionError},
    {"absurd top-down height", withSize(0x40000000, -0x40000000), conversionError},
    {"two bits per pixel", with16At(bmpfixture::build(onePixel()), 28, 2), conversionError},
    {"zero bits per pixel", with16At(bmpfixture::build(onePixel()), 28, 0), conversionError},
    {"run-length compression", with32At(bmpfixture::build(onePixel()), 30, 1), conversionError},
    {"unknown compression", with32At(bmpfixture::build(onePixel()), 30, 7), conversionError},
    {"bit fields at 8 bits", bitFieldsAt(8), conversionError},
    {"bit fields at 24 bits", bitFieldsAt(24), conversionError},
    {"colour table past the end", eightBitsWithColorsUsed(0x40000000), conversionError},
    {"colour count near the 32-bit limit", eightBitsWithColorsUsed(0xFFFFFFFF), conversionError},
};

// ValuesIn copies the table while the file's globals are being initialised from top to bottom, so
// the table has to stand above this line. Its descriptions become test names and must stay
// distinct after caseName() has replaced spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(Hostile, BmpRefused, ::testing::ValuesIn(refusedCases), NameByWhat());

}  // namespace
