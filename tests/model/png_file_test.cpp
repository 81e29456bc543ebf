// Writing PNG files: what is written reads back as the same pixels, in the right row order.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/temp_folder.h"

namespace {

// The file's pixels as RGBA, top row first, through libpng's own reader.
std::vector<unsigned char> readRgba(const char* path, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

TEST(PngFile, RgbRowsBottomFirstReadBackTopFirst) {
    TempFolder folder;
    // Two rows of three pixels: the bottom row red, green, blue; the top row grey levels.
    const std::vector<unsigned char> bottomFirst = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                                    10, 10, 10, 20, 20, 20, 30, 30, 30};
    std::string error;
    ASSERT_TRUE(platform::writePngFile("out.png", 3, 2, 3, bottomFirst.data(), true, error))
        << error;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba = readRgba("out.png", width, height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    const std::vector<unsigned char> expected = {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255,
                                                 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    EXPECT_EQ(rgba, expected);
}

TEST(PngFile, RgbaKeepsAlphaTopRowFirst) {
    TempFolder folder;
    const std::vector<unsigned char> pixels = {1, 2, 3, 0, 4, 5, 6, 128};
    std::string error;
    ASSERT_TRUE(platform::writePngFile("a.png", 1, 2, 4, pixels.data(), false, error)) << error;
    int width = 0, height = 0;
    EXPECT_EQ(readRgba("a.png", width, height), pixels);
}

TEST(PngFile, FailureSaysWhyAndLeavesNothing) {
    TempFolder folder;
    const unsigned char pixel[3] = {0, 0, 0};
    std::string error;
    EXPECT_FALSE(platform::writePngFile("missing/folder/x.png", 1, 1, 3, pixel, false, error));
    EXPECT_FALSE(error.empty());
    folder.makeFolder("taken.png");
    error.clear();
    EXPECT_FALSE(platform::writePngFile("taken.png", 1, 1, 3, pixel, false, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(platform::writePngFile("empty.png", 0, 1, 3, pixel, false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::fopen("empty.png", "rb"), nullptr);
}

}  // namespace
