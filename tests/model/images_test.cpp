// The image readers of the texture builders: the BMP existence check and the JPEG loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/images.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/model/bmp_builder.h"
#include "tests/model/case_names.h"
#include "tests/model/jpeg_fixture.h"
#include "tests/support/image_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using jpegfixture::Layout;

// One RGB pixel in byte order, used both as source samples for the fixtures and as the three
// channels near() expects back.
const std::vector<uint8_t> red = {255, 0, 0};
const std::vector<uint8_t> blue = {0, 0, 255};

// Holds a copy of what the loader returned, so a test can check it after the loader's own memory
// is released. When ok is false the sizes stay 0 and pixels stays empty.
struct Decoded {
    bool ok = false;
    int rowSpan = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Takes ownership of the loader's result: the pixels are copied out, then the buffer and the
// struct are freed, the buffer first because its pointer lives in the struct. A null result comes
// back as ok == false.
Decoded decode(const std::string& path) {
    Decoded result;
    JpegImage* image = loadJpegImage(path.c_str());
    if (!image) return result;
    result.ok = true;
    result.rowSpan = image->rowSpan;
    result.width = image->width;
    result.height = image->height;
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic.
    result.pixels.assign(image->pixels, image->pixels + size_t(image->rowSpan) * image->height);
    free(image->pixels);
    free(image);
    return result;
}

// Lossy coding moves a channel by a few steps at most at quality 100.
::testing::AssertionResult near(const std::vector<uint8_t>& actual, size_t at, const std::vector<uint8_t>& expected) {
    // Compares as many channels as expected holds, starting at byte at. There is no bounds check,
    // so at + expected.size() must not pass the end of actual.
    for (size_t i = 0; i < expected.size(); ++i) {
        int difference = int(actual[at + i]) - int(expected[i]);
        if (difference > 6 || difference < -6) {
            return ::testing::AssertionFailure() << "channel " << i << " at byte " << at << ": expected "
                                                 << int(expected[i]) << ", got " << int(actual[at + i]);
        }
    }
    return ::testing::AssertionSuccess();
}

class Jpeg : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        // A recognisable non-null handle, so that a message box's owner can be compared with it.
        // TearDown clears the global again for the tests that follow.
        hWnd = reinterpret_cast<HWND>(uintptr_t(0x4242));
    }
    void TearDown() override { hWnd = nullptr; }
    TempFolder folder;
};

TEST_F(Jpeg, RowsComeBottomRowFirst) {
    folder.makeFolder("data");
    // The top row is red and the bottom row blue, so blue must fill bytes 0 to 5 of the result and
    // red bytes 6 to 11.
    ASSERT_TRUE(jpegfixture::write("data/rows.jpg", 2, 2, Layout::rgb, jpegfixture::rowsOf(2, {red, blue})));
    Decoded image = decode("data/rows.jpg");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // Two pixels of three bytes: rows are packed, not padded to a multiple of four, which would
    // give 8.
    EXPECT_EQ(image.rowSpan, 6);
    EXPECT_TRUE(near(image.pixels, 0, blue));
    EXPECT_TRUE(near(image.pixels, 3, blue));
    EXPECT_TRUE(near(image.pixels, 6, red));
    EXPECT_TRUE(near(image.pixels, 9, red));
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(Jpeg, GrayscaleComesAsThreeBytesPerPixel) {
    folder.makeFolder("data");
    ASSERT_TRUE(jpegfixture::write("data/gray.jpg", 3, 2, Layout::gray, {10, 120, 240, 60, 60, 60}));
    Decoded image = decode("data/gray.jpg");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.rowSpan, 9);
    // Stops the test on a short buffer, since the last check below reads up to byte 17.
    ASSERT_EQ(image.pixels.size(), 18u);
    EXPECT_TRUE(near(image.pixels, 0, {60, 60, 60}));
    EXPECT_TRUE(near(image.pixels, 9, {10, 10, 10}));
    EXPECT_TRUE(near(image.pixels, 12, {120, 120, 120}));
    EXPECT_TRUE(near(image.pixels, 15, {240, 240, 240}));
}

struct CmykCase {
    const char* what;
    Layout layout;
    std::vector<uint8_t> inkOfRed;  // as the file stores it
    std::vector<uint8_t> inkOfGray;
};
PRINT_CASE_AS_WHAT(CmykCase)

class JpegCmyk : public Jpeg, public ::testing::WithParamInterface<CmykCase> {};

// The picture is one pixel wide and two high: the red ink is the top row and the grey ink the
// bottom one, so grey is expected at byte 0 and red at byte 3.
TEST_P(JpegCmyk, ConvertsInkToRgb) {
    folder.makeFolder("data");
    std::vector<uint8_t> samples = GetParam().inkOfRed;
    samples.insert(samples.end(), GetParam().inkOfGray.begin(), GetParam().inkOfGray.end());
    ASSERT_TRUE(jpegfixture::write("data/ink.jpg", 1, 2, GetParam().layout, samples));
    Decoded image = decode("data/ink.jpg");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.rowSpan, 3);
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_TRUE(near(image.pixels, 0, {128, 128, 128}));  // the bottom row: half black
    EXPECT_TRUE(near(image.pixels, 3, red));
}

// Both layouts describe the same two colours with complementary numbers. For the grey, plain ink
// stores black as 127, leaving 255 - 127 = 128 per channel; the inverted form stores the same ink
// as 255 - 127 = 128.
const CmykCase cmykCases[] = {
    {"plain ink", Layout::cmykPlain, {0, 255, 255, 0}, {0, 0, 0, 127}},
    {"adobe inverted ink", Layout::cmykAdobe, {255, 0, 0, 255}, {255, 255, 255, 128}},
};

INSTANTIATE_TEST_SUITE_P(Inks, JpegCmyk, ::testing::ValuesIn(cmykCases), NameByWhat());

TEST_F(Jpeg, OpensThroughLetterCase) {
    folder.makeFolder("data");
    ASSERT_TRUE(jpegfixture::write("data/CWALL02.jpg", 1, 1, Layout::rgb, red));
    // Only the extension's case differs from the name on disk, so on a case-sensitive file system
    // opening the name as given would fail.
    Decoded image = decode("data/CWALL02.JPG");
    ASSERT_TRUE(image.ok);
    EXPECT_TRUE(near(image.pixels, 0, red));
}

TEST_F(Jpeg, MissingFileGivesOneBoxOwnedByTheMainWindow) {
    EXPECT_FALSE(decode("data/none.jpg").ok);
    // Must stop the test on a wrong count, because the next line takes the first box.
    ASSERT_EQ(scripted::boxes().size(), 1u);
    const scripted::Box& box = scripted::boxes()[0];
    EXPECT_EQ(box.text, "Unable to load JPG File!");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, MB_OK);
    EXPECT_EQ(box.owner, hWnd);
}

TEST_F(Jpeg, NameThatClimbsOutOfItsFolderIsNotOpened) {
    // The target exists and is a valid JPEG, so a refusal comes from the path and not from a
    // missing or damaged file.
    ASSERT_TRUE(jpegfixture::write("outside.jpg", 1, 1, Layout::rgb, red));
    folder.makeFolder("data");
    EXPECT_FALSE(decode("data/../outside.jpg").ok);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(scripted::boxes()[0].text, "Unable to load JPG File!");
}

TEST_F(Jpeg, DataEndingEarlyIsStillUsed) {
    folder.makeFolder("data");
    imagefile::Picture picture;
    picture.width = 64;
    picture.height = 64;
    // A row is 64 * 3 = 192 bytes, so i / 192 is the row number and shifts the pattern from row to
    // row.
    for (int i = 0; i < 64 * 64 * 3; ++i) picture.rgb.push_back(uint8_t(i * 37 + (i / 192) * 91));  // noise: most bytes are scan data
    ASSERT_TRUE(imagefile::writeJpeg("data/whole.jpg", picture, 90));
    FILE* file = fopen("data/whole.jpg", "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes = readAll(file);
    fclose(file);
    // Keeps the first three quarters of the bytes. The cut falls in the scan data, after the
    // header that gives the sides, so the full 64 x 64 is still expected; the pixel values are not
    // checked.
    folder.write("data/cut.jpg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() * 3 / 4));
    Decoded image = decode("data/cut.jpg");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
    EXPECT_TRUE(scripted::boxes().empty());
}

// A small picture whose frame header claims other sides: the decoder reads that header first.
std::vector<uint8_t> jpegClaiming(int width, int height) {
    imagefile::Picture picture;
    picture.width = 8;
    picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 128);
    // Writes into the data folder, which the caller must have made beforehand.
    EXPECT_TRUE(imagefile::writeJpeg("data/small.jpg", picture, 90));
    FILE* file = fopen("data/small.jpg", "rb");
    std::string bytes = file ? readAll(file) : std::string();
    if (file) fclose(file);
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // The bound keeps the write to i + 8 inside the data, and an empty file skips the loop.
    for (size_t i = 0; i + 8 < data.size(); ++i) {
        // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow,
        // then height and width, high byte first: a width of 8193 is stored as 0x20, 0x01.
        if (data[i] == 0xFF && data[i + 1] == 0xC0) {
            data[i + 5] = uint8_t(height >> 8);
            data[i + 6] = uint8_t(height);
            data[i + 7] = uint8_t(width >> 8);
            data[i + 8] = uint8_t(width);
            break;
        }
    }
    return data;
}

TEST_F(Jpeg, PicturesLargerThanAnyTextureAreRefusedBeforeTheirBuffersExist) {
    folder.makeFolder("data");
    // The first pair is a single column past 8192 x 8192. The second has 4,290,250,000 pixels,
    // more than a signed 32-bit int can count.
    for (auto sides : {std::pair<int, int>{8193, 8192}, std::pair<int, int>{65500, 65500}}) {
        folder.write("data/huge.jpg", jpegClaiming(sides.first, sides.second));
        EXPECT_FALSE(decode("data/huge.jpg").ok) << sides.first << " x " << sides.second;
    }
    // This refusal is silent, unlike the one for a missing file.
    EXPECT_TRUE(scripted::boxes().empty());
}

struct RejectedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};
PRINT_CASE_AS_WHAT(RejectedCase)

class JpegRejected : public Jpeg, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(JpegRejected, EndsTheProcessWithStatusOneAndTheLibraryMessage) {
    folder.write("data/bad.jpg", GetParam().bytes);
    // The call runs in a child process, so its exit does not end the test run. The pattern asks
    // only for some text on stderr, not for a particular message.
    EXPECT_EXIT(loadJpegImage("data/bad.jpg"), ::testing::ExitedWithCode(1), ".+");
}

// The three channels differ, so the value 3 that BmpIfExists finds at pixels[2] also shows the
// channel order.
bmpfixture::BmpFile oneBmpPixel() {
    bmpfixture::BmpFile bmp;
    bmp.colors = {bmpfixture::Rgb{1, 2, 3}};
    return bmp;
}

const RejectedCase rejectedCases[] = {
    {"empty file", {}},
    {"a BMP named as a JPEG", bmpfixture::build(oneBmpPixel())},
    {"start of image only", {0xFF, 0xD8}},
};

INSTANTIATE_TEST_SUITE_P(Data, JpegRejected, ::testing::ValuesIn(rejectedCases), NameByWhat());

// ---- loadBmpIfExists ----

struct IfExistsCase {
    const char* what;
    bool writeFile;
    // Used only when writeFile is set.
    std::vector<uint8_t> bytes;
    bool nullPath;
    bool image;
    // The texts of the boxes expected, in order; empty means the call must stay silent.
    std::vector<std::string> boxes;
};
PRINT_CASE_AS_WHAT(IfExistsCase)

class BmpIfExists : public Jpeg, public ::testing::WithParamInterface<IfExistsCase> {};

TEST_P(BmpIfExists, ReadsOnlyFilesThatOpen) {
    const IfExistsCase& c = GetParam();
    // Written with a capital F but requested below in lower case, so each case that has a file
    // also goes through the letter-case lookup.
    if (c.writeFile) folder.write("data/Font.bmp", c.bytes);
    RgbImage* image = loadBmpIfExists(c.nullPath ? nullptr : "data/font.bmp");
    EXPECT_EQ(image != nullptr, c.image);
    if (image) {
        EXPECT_EQ(image->width, 1);
        EXPECT_EQ(image->pixels[2], 3);
        free(image->pixels);
        free(image);
    }
    std::vector<std::string> texts;
    for (const scripted::Box& box : scripted::boxes()) texts.push_back(box.text);
    // Comparing the whole list also catches an unexpected extra box.
    EXPECT_EQ(texts, c.boxes);
}

// A null path or a missing file gives null without a box; a file that opens but cannot be read
// gives null and one box. The last entry has the BM signature but is far too short for a BMP
// header.
const IfExistsCase ifExistsCases[] = {
    {"null path", false, {}, true, false, {}},
    {"missing file", false, {}, false, false, {}},
    {"readable file in another letter case", true, bmpfixture::build(oneBmpPixel()), false, true, {}},
    {"file the reader refuses", true, {'B', 'M', 1, 2, 3}, false, false, {"Unknown DIB file format."}},
};

INSTANTIATE_TEST_SUITE_P(Paths, BmpIfExists, ::testing::ValuesIn(ifExistsCases), NameByWhat());

}  // namespace
