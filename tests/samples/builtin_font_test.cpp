// The glyph sheet built into the program: the demo's data/font.bmp, pixel for pixel, and a font
// made from it prints what a font read from that file prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dib.h"
#include "platform/scripted/scripted.h"
#include "samples/generate.h"
#include "view/bitmap_font.h"
#include "view/builtin_font_sheet.h"

namespace {

// The demo's glyph sheet as the build wrote it (BUILD_DIR/run/data/font.bmp).
const char* const generatedFontSheet = DEMO_FONT_SHEET;

// Prints the same text with the font, in text mode over a black 800 x 600 picture.
scripted::Frame printed(BitmapFont& font) {
    // Both fonts are printed through the same fixed state, and the clear removes what the previous
    // call drew, so two frames can differ only through the font.
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    font.beginText();
    font.print(2, 3, "Frame rate: 60.25 Ag", 0);
    font.print(2, 5, "Help {~}", 1);
    font.endText();
    return scripted::readFrame();
}

// Counts colour bytes that are not zero, so a white pixel adds 3 and a pure red one adds 1.
int litPixels(const scripted::Frame& frame) {
    int lit = 0;
    for (unsigned char byte : frame.rgb) lit += byte != 0;
    return lit;
}

}  // namespace

TEST(BuiltinFontSheet, EqualsTheGeneratedFontBmpPixelForPixel) {
    scripted::reset();
    RgbImage* fromFile = loadBmpImage(generatedFontSheet);
    ASSERT_NE(fromFile, nullptr);
    const RgbImage& builtIn = builtinFontSheet();
    EXPECT_EQ(fromFile->width, builtIn.width);
    EXPECT_EQ(fromFile->height, builtIn.height);
    EXPECT_EQ(samples::fontSheetSize, builtIn.width);
    // The size checks above don't end the test, so this guard keeps the loop from reading past the
    // smaller image.
    if (fromFile->width == builtIn.width && fromFile->height == builtIn.height) {
        size_t bytes = size_t(builtIn.width) * size_t(builtIn.height) * 3;
        // The value `bytes` is one past the last index and means that no difference was found yet;
        // a reported byte 7 lies in pixel 2 (7 / 3).
        size_t differing = 0, first = bytes;
        for (size_t i = 0; i < bytes; ++i)
            if (fromFile->pixels[i] != builtIn.pixels[i]) {
                ++differing;
                if (first == bytes) first = i;
            }
        EXPECT_EQ(0u, differing) << "first differing byte " << first;
    }
    // The pixels go first, since their pointer is read from the struct; the built-in sheet is only
    // referenced and not freed.
    std::free(fromFile->pixels);
    std::free(fromFile);
}

TEST(BuiltinFontSheet, AFontFromItPrintsWhatTheFontFromTheFilePrints) {
    scripted::reset();
    scripted::GlContext gl(800, 600);
    ASSERT_TRUE(gl.ok());
    // Starting at 7 shows that each constructor itself stored the 0.
    int fileError = 7, builtInError = 7;
    BitmapFont fromFile(generatedFontSheet, fileError);
    BitmapFont builtIn(builtinFontSheet(), builtInError);
    EXPECT_EQ(0, fileError);
    EXPECT_EQ(0, builtInError);
    EXPECT_NE(0u, builtIn.listBase);
    scripted::Frame expected = printed(fromFile);
    scripted::Frame actual = printed(builtIn);
    // Two blank frames would also be equal, so the comparison below means something only once text
    // is visible.
    EXPECT_GT(litPixels(expected), 1000) << "the text shows";
    EXPECT_TRUE(expected.rgb == actual.rgb);
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST(BuiltinFontSheet, AnImageWithoutPixelsMakesNoFontAndNoBox) {
    scripted::reset();
    scripted::GlContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const RgbImage empty{0, 0, nullptr};
    // Starts at 0, so the 1 expected below must come from the constructor.
    int error = 0;
    BitmapFont font(empty, error);
    EXPECT_EQ(1, error);
    // OpenGL never generates 0 as a texture or list name, so 0 means none is held.
    EXPECT_EQ(0u, font.texture);
    EXPECT_EQ(0u, font.listBase);
    EXPECT_TRUE(scripted::boxes().empty());
}
