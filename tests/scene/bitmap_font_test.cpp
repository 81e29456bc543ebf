// The bitmap font: glyph lists, text mode and where printed glyphs land, checked by pixels on
// an 800 x 600 context (one text-space unit per pixel).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted/scripted.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/temp_folder.h"
#include "view/bitmap_font.h"

namespace {

// Each test runs on a cleared context with a freshly written glyph sheet, builds a BitmapFont from
// it, and checks either the GL objects it made or the pixels it printed. The expected colour of a
// cell comes from demo::glyphColour, so a pixel shows which glyph was drawn there. Pixel tests go
// through printed(), which draws in text mode and hands back a frame, and then expectArea(), which
// checks rectangles of it. Frame rows count upward from the bottom, so the top text row lies at y
// 584 to 600.
class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Members are built before SetUp runs, so the context already exists when the scripted
        // state is reset.
        scripted::reset();
        // A fatal failure in SetUp skips the test body, so no test draws without a context.
        ASSERT_TRUE(gl.ok());
        ASSERT_FALSE(folder.path().empty());
        sheetPath = folder.path() + "/font.bmp";
        ASSERT_TRUE(imagefile::writeBytes(sheetPath, imagefile::bmp24(demo::glyphSheet(false))));
        glViewport(0, 0, 800, 600);
        glClearColor(0, 0, 0, 0);
        // The tests expect 0 wherever no glyph was printed, which holds only on a picture cleared
        // to black.
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
    }

    // Prints in text mode, as the viewer does, and reads the picture back.
    scripted::Frame printed(BitmapFont& font, int column, int row, const char* text, int set) {
        // Nothing is cleared here: what the picture already holds stays and blends with the new
        // text, so a test that prints repeatedly must clear in between.
        font.beginText();
        font.print(column, row, text, set);
        font.endText();
        return scripted::readFrame();
    }

    // Every pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
    void expectArea(const scripted::Frame& frame, int x0, int y0, int x1, int y1, unsigned rgb) {
        // Mismatches are counted first, so a misplaced 16 x 16 cell gives one failure instead of
        // up to 256.
        int wrong = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (frame.rgbAt(x, y) != rgb) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels in (" << x0 << "," << y0 << ")-(" << x1 << "," << y1
                            << ") that are not " << std::hex << rgb << ", e.g. "
                            << frame.rgbAt(x0, y0);
    }

    // A font local to a test body is destroyed before the fixture's members, so its lists and
    // texture are released while this context still exists.
    scripted::GlContext gl{800, 600};
    TempFolder folder;
    std::string sheetPath;
};

TEST_F(BitmapFontTest, BuildsTheSheetAnd256Lists) {
    // Starting from 7 proves that the constructor writes 0 on success and does not merely leave
    // the flag alone.
    int error = 7;
    BitmapFont font(sheetPath.c_str(), error);
    EXPECT_EQ(error, 0);
    EXPECT_NE(font.texture, 0u);
    EXPECT_TRUE(glIsTexture(font.texture));
    ASSERT_NE(font.listBase, 0u);
    EXPECT_TRUE(glIsList(font.listBase));
    EXPECT_TRUE(glIsList(font.listBase + 255));
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(BitmapFontTest, DestructionReleasesListsAndTexture) {
    GLuint lists = 0;
    GLuint texture = 0;
    {
        // The inner block ends the font's life; the names are copied out because the object cannot
        // be asked afterwards.
        int error = 0;
        BitmapFont font(sheetPath.c_str(), error);
        lists = font.listBase;
        texture = font.texture;
    }
    EXPECT_FALSE(glIsList(lists));
    EXPECT_FALSE(glIsList(lists + 255));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(BitmapFontTest, AMissingSheetSetsTheFlagAndMakesNothing) {
    std::string missing = folder.path() + "/none.bmp";
    int error = 0;
    BitmapFont font(missing.c_str(), error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(font.listBase, 0u);
    EXPECT_EQ(font.texture, 0u);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    EXPECT_EQ(scripted::boxes()[0].caption, missing);
    // The accented letters are single bytes, not UTF-8. A hex escape swallows any hex digits after
    // it, so these work only because t and z follow them.
    EXPECT_EQ(scripted::boxes()[0].text, "Chyba na\xE8\xEDtania obr\xE1zka.");
    EXPECT_EQ(scripted::boxes()[0].style, UINT(MB_ICONERROR));
    // In this new context the first list name must still be free; a block of 256 kept by the
    // failed font would push the result higher.
    EXPECT_EQ(glGenLists(1), 1u) << "no display list was taken";
}

TEST_F(BitmapFontTest, ColumnZeroRowZeroCoversTheTopLeftCell) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    scripted::Frame frame = printed(font, 0, 0, "A", 0);
    // Code 65 is glyph 33 of set 0: the second cell of the third row.
    expectArea(frame, 0, 584, 16, 600, demo::glyphColour(33));
    // The strips to the right and below must keep the clear colour, which shows that the cell ends
    // after 16 units.
    expectArea(frame, 16, 584, 24, 600, 0);
    expectArea(frame, 0, 576, 16, 584, 0);
}

TEST_F(BitmapFontTest, GlyphSetsPickTheSheetsHalves) {
    struct Case {
        const char* text;
        int set;
        int glyph;
    };
    // The glyph is the code minus 32, plus 128 for the lower half: "~" is 126 - 32 = 94, and "A"
    // in set 1 is 33 + 128 = 161.
    const Case cases[] = {
        {" ", 0, 0},          // the top-left cell of the upper half
        {" ", 1, 128},        // ... of the lower half
        {"A", 1, 128 + 33},
        {"A", 2, 128 + 33},   // above 1 counts as 1
        {"A", 9, 128 + 33},
        {"~", 0, 94},         // the last printable character
    };
    for (const Case& c : cases) {
        // Glyphs are added to what is there, so the cell of the previous case would falsify the
        // colour of this one.
        glClear(GL_COLOR_BUFFER_BIT);
        int error = 0;
        BitmapFont font(sheetPath.c_str(), error);
        scripted::Frame frame = printed(font, 0, 0, c.text, c.set);
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' in set " << c.set);
        expectArea(frame, 0, 584, 16, 600, demo::glyphColour(c.glyph));
    }
}

TEST_F(BitmapFontTest, GridPlacesColumnsElevenAndRowsSixteenApart) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    scripted::Frame frame = printed(font, 15, 6, "0", 1);
    int x = 11 * 15;
    // Text rows count down from the top while y grows upward: column 15, row 6 starts at x 165, y
    // 488.
    int y = 584 - 16 * 6;
    // "0" is code 48, so glyph 16, and set 1 adds 128.
    expectArea(frame, x, y, x + 16, y + 16, demo::glyphColour(128 + 16));
    expectArea(frame, x - 4, y, x, y + 16, 0);
    expectArea(frame, x, y - 4, x + 16, y, 0);
}

TEST_F(BitmapFontTest, EachGlyphAdvancesThePenElevenUnits) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    scripted::Frame frame = printed(font, 2, 1, "#$%", 0);
    int x = 22;
    int y = 568;
    // Glyph cells overlap by 5 units; where they do not, each shows its own glyph.
    expectArea(frame, x, y, x + 11, y + 16, demo::glyphColour(3));
    // The cells span x 22 to 38, 33 to 49 and 44 to 60, so the second stands alone only from 38 to
    // 44 and the third from 49 on.
    expectArea(frame, x + 16, y, x + 22, y + 16, demo::glyphColour(4));
    expectArea(frame, x + 27, y, x + 38, y + 16, demo::glyphColour(5));
    // The last cell ends 11 * 3 + 5 units from the start.
    expectArea(frame, x + 38, y, x + 44, y + 16, 0);
    EXPECT_NE(frame.rgbAt(x + 12, y + 8), demo::glyphColour(3)) << "overlap blends";
}

TEST_F(BitmapFontTest, TextSpaceStretchesOverTheViewport) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    glViewport(0, 0, 400, 300);
    scripted::Frame frame = printed(font, 0, 0, "A", 0);
    // At half scale the cell covers 8 x 8 pixels, x 0 to 8 and y 292 to 300; one pixel is left out
    // at each edge.
    expectArea(frame, 1, 293, 7, 299, demo::glyphColour(33));
    expectArea(frame, 9, 290, 16, 300, 0);
}

TEST_F(BitmapFontTest, GlyphsAreAddedToThePictureInTheCurrentColour) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    glClearColor(0.5f, 0.5f, 0.5f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    scripted::Frame before = scripted::readFrame();
    // With green at 0 the glyph adds nothing to that channel, so the background's green must come
    // through unchanged.
    glColor3f(1, 0, 1);
    scripted::Frame frame = printed(font, 0, 0, "A", 0);

    // Each channel becomes src + dst * (1 - src), src the sheet times the colour.
    unsigned sheet = demo::glyphColour(33);
    // The background is read back because 0.5 * 255 = 127.5 may be rounded either way.
    unsigned dst = before.rgbAt(8, 590);
    unsigned got = frame.rgbAt(8, 590);
    const int shifts[] = {16, 8, 0};
    const float colour[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        float src = ((sheet >> shifts[i]) & 0xff) / 255.0f * colour[i];
        float d = ((dst >> shifts[i]) & 0xff) / 255.0f;
        float expected = (src + d * (1 - src)) * 255;
        EXPECT_NEAR(float((got >> shifts[i]) & 0xff), expected, 2.0f) << "channel " << i;
    }
    EXPECT_EQ(frame.rgbAt(100, 300), dst) << "outside the glyph nothing changes";
}

TEST_F(BitmapFontTest, TextModeRestoresBothMatricesAndSetsDepthAndBlending) {
    int error = 0;
    BitmapFont font(sheetPath.c_str(), error);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glRotatef(30, 0, 1, 0);
    GLdouble projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    // Both switches start opposite to what is expected after endText, which shows that it sets
    // fixed values and does not restore the caller's.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    font.beginText();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), font.texture);
    font.print(3, 4, "text", 0);
    glMatrixMode(GL_PROJECTION);  // the caller may leave another mode current
    font.endText();

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLdouble projectionAfter[16], modelviewAfter[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionAfter[i], projection[i]) << "projection " << i;
        EXPECT_EQ(modelviewAfter[i], modelview[i]) << "modelview " << i;
    }
    // An unbalanced matrix pop would show up here as a stack underflow error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
