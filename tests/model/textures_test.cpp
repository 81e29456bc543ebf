// The texture builders: their GL state, their uploads and how each of them fails.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "model/textures.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/model/bmp_builder.h"
#include "tests/model/jpeg_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using bmpfixture::Rgb;

// The accented letters are single bytes of an 8-bit code page, not UTF-8, and the box text is
// compared with them byte for byte. A hex escape takes in all the hex digits that follow it; here
// the t and the z end the escapes.
const char* const imageLoadFailed = "Chyba na\xE8\xEDtania obr\xE1zka.";

// Reads whatever texture is bound now, so the checks rely on the builder leaving its new texture
// bound. The -1 survives a failed query and equals no filter or wrap constant.
GLint texParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A level that was never specified reports width 0, which is how the tests tell a mipmapped
// texture from one with a single level.
GLint levelWidth(int level) {
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

// This is state of the context, not of a texture, so a change made by one upload carries over to
// the next.
GLint unpackAlignment() {
    GLint value = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    return value;
}

GLint boundTexture() {
    GLint value = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    return value;
}

// Level 0 of the bound texture, RGB rows packed tightly, bottom row first.
std::vector<Rgb> texels(int* width, int* height) {
    *width = levelWidth(0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
    // The cast comes first so that the whole product is computed as size_t; 3 by 2 texels give 18
    // bytes.
    std::vector<uint8_t> bytes(size_t(*width) * *height * 3);
    // At the default pack alignment of 4, rows of 9 bytes would be written 12 apart and run past
    // the vector. Packing is separate from the unpack alignment the tests check, so that stays
    // undisturbed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Rgb> result;
    for (size_t i = 0; i < bytes.size(); i += 3) result.push_back(Rgb{bytes[i], bytes[i + 1], bytes[i + 2]});
    return result;
}

// Pictures of three columns (rows of 9 bytes, padded to 12 in a BMP file): top row blue,
// then red, bottom row green. Mipmapped uploads scale both sides, so the rows stay apart.
const std::vector<std::vector<uint8_t>> threeRows = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};

// The height must be 1 to 3, as it picks rows from the bottom of threeRows: 2 starts at row 1 and
// gives red above green.
std::vector<uint8_t> threeWideBmp(int height = 3) {
    bmpfixture::BmpFile bmp;
    bmp.width = 3;
    bmp.height = height;
    for (int row = 3 - height; row < 3; ++row) {
        bmp.colors.insert(bmp.colors.end(), 3, Rgb{threeRows[row][0], threeRows[row][1], threeRows[row][2]});
    }
    return bmpfixture::build(bmp);
}

// The bottom row of the bound texture is mostly green, its top row mostly blue.
void expectGreenBottomBlueTop() {
    int width = 0, height = 0;
    std::vector<Rgb> got = texels(&width, &height);
    // Stops before the top row is indexed in a texture with too few rows. It leaves only this
    // helper, not the calling test.
    ASSERT_GE(height, 3);
    for (int x = 0; x < width; ++x) {
        const Rgb& bottom = got[size_t(x)];
        const Rgb& top = got[size_t(height - 1) * width + x];
        // The bounds of 200 and 60 leave room for neighbouring rows blending a little when the
        // picture is scaled.
        EXPECT_TRUE(bottom.g > 200 && bottom.r < 60 && bottom.b < 60) << "bottom row, column " << x << ": " << bottom;
        EXPECT_TRUE(top.b > 200 && top.r < 60 && top.g < 60) << "top row, column " << x << ": " << top;
    }
}

// Each test gets a fresh fixture object and with it a new GL context, so an unpack alignment
// changed by one test cannot reach another.
class Textures : public ::testing::Test {
protected:
    void SetUp() override {
        // A fork of a process with the rasteriser's threads cannot exit cleanly.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The tests expect exact numbers of boxes, so none may be left over from an earlier test.
        scripted::reset();
        sceneError = 0;
        // A made-up handle that is not null, so a box owned by the main window can be told from
        // one without an owner.
        hWnd = reinterpret_cast<HWND>(uintptr_t(0x4242));
        ASSERT_TRUE(context.ok());
    }
    void TearDown() override { hWnd = nullptr; }

    void writeThreeWideJpeg(const std::string& path) {
        folder.makeFolder("data");
        ASSERT_TRUE(jpegfixture::write(path, 3, 3, jpegfixture::Layout::rgb, jpegfixture::rowsOf(3, threeRows)));
    }

    // Declared before the context, so the folder is created first and destroyed last.
    TempFolder folder;
    scripted::GlContext context{64, 64};
};

// ---- Font ----

TEST_F(Textures, FontTextureIsOneLinearClampedLevelOfTheImage) {
    folder.write("data/font.bmp", threeWideBmp(2));
    GLuint name = 0;
    ASSERT_TRUE(createFontTexture("data/font.bmp", &name));
    EXPECT_NE(name, 0u);
    EXPECT_EQ(boundTexture(), GLint(name));
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(levelWidth(1), 0) << "the font has no mipmap levels";
    int width = 0, height = 0;
    std::vector<Rgb> got = texels(&width, &height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // texels() returns the bottom row first, so green comes before red. Read at a stride of 12,
    // the second row would start 3 bytes too far on.
    std::vector<Rgb> expected(3, Rgb{0, 255, 0});
    expected.insert(expected.end(), 3, Rgb{255, 0, 0});
    EXPECT_EQ(got, expected) << "rows of 9 bytes read at their own stride";
    EXPECT_EQ(unpackAlignment(), 4) << "the context keeps its alignment";
    EXPECT_TRUE(scripted::boxes().empty());
}

TEST_F(Textures, MissingFontGivesExactlyOneBoxAndNoName) {
    // An arbitrary value that must come back unchanged, showing that a failure does not write to
    // the caller's variable.
    GLuint name = 77;
    EXPECT_FALSE(createFontTexture("data/font.bmp", &name));
    EXPECT_EQ(name, 77u);
    ASSERT_EQ(scripted::boxes().size(), 1u);
    const scripted::Box& box = scripted::boxes()[0];
    EXPECT_EQ(box.text, imageLoadFailed);
    EXPECT_EQ(box.caption, "data/font.bmp");
    EXPECT_EQ(box.style, MB_ICONERROR);
    EXPECT_EQ(box.owner, nullptr);
}

// The file exists but its header size is refused, so the reader reports the reason first and the
// builder then adds the same box as for a missing file.
TEST_F(Textures, UnreadableFontGivesTheReadersBoxThenItsOwn) {
    bmpfixture::BmpFile bmp;
    bmp.headerSize = 124;
    bmp.colors = {Rgb{1, 2, 3}};
    folder.write("data/font.bmp", bmpfixture::build(bmp));
    GLuint name = 0;
    EXPECT_FALSE(createFontTexture("data/font.bmp", &name));
    ASSERT_EQ(scripted::boxes().size(), 2u);
    EXPECT_EQ(scripted::boxes()[0].text, "Unknown DIB file format.");
    EXPECT_EQ(scripted::boxes()[1].text, imageLoadFailed);
    EXPECT_EQ(scripted::boxes()[1].caption, "data/font.bmp");
}

// ---- BMP material ----

TEST_F(Textures, BmpMaterialIsMipmappedWithLinearFiltersAndRepeat) {
    folder.write("data/wall.bmp", threeWideBmp());
    GLuint slots[100] = {};
    createBmpTexture(slots, "data/wall.bmp", 5);
    EXPECT_NE(slots[5], 0u);
    // The neighbouring slot stays 0: the last argument is the index of the only slot meant to be
    // filled.
    EXPECT_EQ(slots[4], 0u);
    EXPECT_EQ(boundTexture(), GLint(slots[5]));
    // With this filter GL samples level 0 only, even though smaller levels exist.
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_GT(levelWidth(1), 0) << "mipmap levels are built";
    expectGreenBottomBlueTop();
}

// The order of the calls is the point: the font and a JPEG load at 4, the BMP material switches to
// 1, and a later JPEG leaves it there.
TEST_F(Textures, UnpackAlignmentBecomesOneAtTheFirstBmpMaterialAndStays) {
    folder.write("data/font.bmp", threeWideBmp());
    folder.write("data/wall.bmp", threeWideBmp());
    writeThreeWideJpeg("data/sky.jpg");
    GLuint font = 0;
    GLuint slots[100] = {};
    EXPECT_EQ(unpackAlignment(), 4);
    ASSERT_TRUE(createFontTexture("data/font.bmp", &font));
    EXPECT_TRUE(createJpegTexture("data/sky.jpg", &slots[0]));
    EXPECT_EQ(unpackAlignment(), 4) << "neither the font nor a JPEG changes it";
    createBmpTexture(slots, "data/wall.bmp", 1);
    EXPECT_EQ(unpackAlignment(), 1);
    EXPECT_TRUE(createJpegTexture("data/sky.jpg", &slots[2]));
    EXPECT_EQ(unpackAlignment(), 1);
}

TEST_F(Textures, MissingBmpMaterialEndsTheProcessWithStatusZero) {
    GLuint slots[100] = {};
    // The call runs in a child process, so its exit does not end the test run and the boxes it
    // shows are not visible here.
    EXPECT_EXIT(createBmpTexture(slots, "data/none.bmp", 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(Textures, BmpMaterialClimbingOutOfDataEndsTheProcessWithStatusZero) {
    // The file and the data folder both exist, so the path would resolve on disk; the exit
    // therefore comes from the path itself, not from a missing file.
    folder.write("wall.bmp", threeWideBmp());
    folder.makeFolder("data");
    GLuint slots[100] = {};
    EXPECT_EXIT(createBmpTexture(slots, "data/../wall.bmp", 0), ::testing::ExitedWithCode(0), "");
}

// ---- JPEG material ----

TEST_F(Textures, JpegMaterialIsMipmappedClampedWithNearestMipmapMinification) {
    writeThreeWideJpeg("data/sky.jpg");
    GLuint name = 0;
    ASSERT_TRUE(createJpegTexture("data/sky.jpg", &name));
    EXPECT_NE(name, 0u);
    EXPECT_EQ(boundTexture(), GLint(name));
    // This filter reads the mipmap levels, so the texture would be incomplete without them.
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_GT(levelWidth(1), 0) << "mipmap levels are built";
    // The top row starts 18 bytes into the image: a stride of 12 would read past its end.
    expectGreenBottomBlueTop();
}

TEST_F(Textures, MissingJpegMaterialGivesTwoBoxesAndLeavesTheSlot) {
    GLuint slot = 77;
    EXPECT_FALSE(createJpegTexture("data/sky.jpg", &slot));
    EXPECT_EQ(slot, 77u);
    // The loader's box comes first, owned by the main window; the builder's follows without an
    // owner. The count is asserted because both are indexed below.
    ASSERT_EQ(scripted::boxes().size(), 2u);
    const scripted::Box& first = scripted::boxes()[0];
    EXPECT_EQ(first.text, "Unable to load JPG File!");
    EXPECT_EQ(first.caption, "Error");
    EXPECT_EQ(first.style, MB_OK);
    EXPECT_EQ(first.owner, hWnd);
    const scripted::Box& second = scripted::boxes()[1];
    EXPECT_EQ(second.text, imageLoadFailed);
    EXPECT_EQ(second.caption, "data/sky.jpg");
    EXPECT_EQ(second.style, MB_ICONERROR);
    EXPECT_EQ(second.owner, nullptr);
}

// Unlike a missing file, an empty one does not return false to the caller: the process ends, and
// the pattern requires some message on standard error.
TEST_F(Textures, EmptyJpegMaterialEndsTheProcessWithStatusOne) {
    folder.write("data/sky.jpg", std::string());
    GLuint slot = 0;
    EXPECT_EXIT(createJpegTexture("data/sky.jpg", &slot), ::testing::ExitedWithCode(1), ".+");
}

}  // namespace
