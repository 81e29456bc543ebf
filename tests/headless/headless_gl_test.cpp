// The headless context: made without any display, 8-bit colour read back exactly, a 16-bit
// depth buffer, resizing that keeps the context's objects, and clear failures; the driver's
// libraries loaded ahead, and the rasteriser's thread count.
#include "platform/headless/headless_gl.h"

#include <dlfcn.h>
#include <link.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int countObject(dl_phdr_info*, size_t, void* count) {
    ++*static_cast<int*>(count);
    return 0;
}

// The shared objects loaded into this process.
int loadedObjects() {
    int count = 0;
    dl_iterate_phdr(countObject, &count);
    return count;
}

// Loaded ahead, the driver's libraries are all that a context needs: making one and drawing in
// it loads nothing more, so that processes forked after the loading load nothing of their own.
// (First in this file: no context of the process may have loaded them before.)
TEST(DriverLibraries, LoadedAheadTheyAreAllThatAContextNeeds) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_EQ(nullptr, dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NOLOAD))
        << "Mesa's EGL was loaded before the test";
    const int before = loadedObjects();
    headless::awaitDriverLibraries();
    EXPECT_EQ(before, loadedObjects()) << "awaited without a start, nothing is loaded";
    headless::startLoadingDriverLibraries();
    headless::awaitDriverLibraries();
    const int loaded = loadedObjects();
    EXPECT_GT(loaded, before + 1) << "Mesa's EGL and the renderer with their libraries";
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(16, 16, error) && gl.makeCurrent(error)) << error;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(0xFF, rgb.at(0));
    EXPECT_EQ(loaded, loadedObjects()) << "the context loaded libraries of its own";
}

// No display of any kind may be needed.
class HeadlessGl : public ::testing::Test {
protected:
    // Runs before each test body, so both variables are gone by the time a context is created.
    // They stay unset for the rest of the process.
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

// The buffer holds three bytes a pixel with no padding between rows, and y counts rows in the
// order they were read. With width 32, pixel (31, 23) starts at (23 * 32 + 31) * 3 = 2301, the
// last three bytes of a 32 by 24 picture. The result is packed as 0xRRGGBB, so it compares
// directly with a value given to clearTo.
unsigned pixelAt(const std::vector<unsigned char>& rgb, int width, int x, int y) {
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
}

// Dividing by 255 maps a byte onto the 0 to 1 range OpenGL takes, and an 8-bit channel turns it
// back into the same byte: 0x33 is 51, 51 / 255 is 0.2, and 0.2 * 255 is 51 again.
void clearTo(unsigned rgb) {
    glClearColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(HeadlessGl, ClearColoursReadBackToTheSameBytes) {
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(32, 24, error)) << error;
    ASSERT_TRUE(gl.makeCurrent(error)) << error;
    EXPECT_TRUE(gl.isCurrent());
    // Every byte value survives the trip (a buffer of fewer bits per channel would round them).
    for (unsigned value : {0x000000u, 0x010203u, 0x336699u, 0x7F8081u, 0xFDFEFFu}) {
        clearTo(value);
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
        ASSERT_EQ(width, 32);
        ASSERT_EQ(height, 24);
        // The first and the last pixel of the buffer: a wrong row length or a buffer filled only
        // in part would show at the far corner.
        EXPECT_EQ(pixelAt(rgb, width, 0, 0), value);
        EXPECT_EQ(pixelAt(rgb, width, 31, 23), value);
    }
}

TEST_F(HeadlessGl, ChannelsHaveEightBitsAndDepthSixteen) {
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(8, 8, error) && gl.makeCurrent(error)) << error;
    GLint red = 0, green = 0, blue = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // Exact values, not minimums: a deeper depth buffer fails here as well as a shallower one.
    EXPECT_EQ(red, 8);
    EXPECT_EQ(green, 8);
    EXPECT_EQ(blue, 8);
    EXPECT_EQ(depth, 16);
}

// Rows come bottom row first: a quad over the lower half shows in the first rows read.
TEST_F(HeadlessGl, RowsAreReadBottomRowFirst) {
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(10, 20, error) && gl.makeCurrent(error)) << error;
    clearTo(0x000000);
    glColor3f(1, 1, 1);
    // No matrix is set, so these are clip coordinates: y from -1 to 0 covers rows 0 to 9 of the
    // 20. Rows 2 and 17 are probed because they lie well away from the edge between the halves.
    glRectf(-1, -1, 1, 0);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(pixelAt(rgb, width, 5, 2), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(rgb, width, 5, 17), 0x000000u);
}

TEST_F(HeadlessGl, ResizeGivesANewSizeAndKeepsTheContextsObjects) {
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(16, 16, error) && gl.makeCurrent(error)) << error;
    // A display list belongs to its context. If resize made a new context instead of only a new
    // surface, glCallList below would draw nothing and the last pixel would stay black.
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glColor3f(0, 1, 0);
    glRectf(-1, -1, 1, 1);
    glEndList();

    ASSERT_TRUE(gl.resize(40, 12, error)) << error;
    EXPECT_TRUE(gl.isCurrent());
    EXPECT_EQ(gl.width(), 40);
    EXPECT_EQ(gl.height(), 12);
    // The viewport is context state that OpenGL does not adjust to a new surface size. Left at 16
    // by 16, it would keep the quad away from pixel (39, 11).
    glViewport(0, 0, 40, 12);
    clearTo(0x000000);
    glCallList(list);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(pixelAt(rgb, width, 39, 11), 0x00FF00u);
}

TEST_F(HeadlessGl, TwoContextsKeepTheirOwnPictures) {
    headless::PbufferContext first, second;
    std::string error;
    ASSERT_TRUE(first.create(8, 8, error) && second.create(12, 6, error)) << error;
    ASSERT_TRUE(first.makeCurrent(error)) << error;
    clearTo(0xFF0000);
    ASSERT_TRUE(second.makeCurrent(error)) << error;
    EXPECT_FALSE(first.isCurrent());
    clearTo(0x0000FF);

    // Nothing is redrawn after the switch back, so the red read here must have survived the blue
    // clear of the other context.
    ASSERT_TRUE(first.makeCurrent(error)) << error;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(pixelAt(rgb, width, 3, 3), 0xFF0000u);

    // Destroying a context that is not current must leave the current one usable, which the green
    // clear and the read prove.
    second.destroy();
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(first.isCurrent());
    clearTo(0x00FF00);
    ASSERT_TRUE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(pixelAt(rgb, width, 3, 3), 0x00FF00u);
}

TEST_F(HeadlessGl, DestroyingTheCurrentContextLeavesNothingCurrent) {
    headless::PbufferContext gl;
    std::string error;
    ASSERT_TRUE(gl.create(8, 8, error) && gl.makeCurrent(error)) << error;
    gl.destroy();
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    EXPECT_FALSE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_TRUE(rgb.empty());
    // A new context after the last one was destroyed still works.
    ASSERT_TRUE(gl.create(4, 4, error) && gl.makeCurrent(error)) << error;
    EXPECT_TRUE(headless::readCurrentPixels(width, height, rgb));
}

TEST_F(HeadlessGl, FailuresSayWhy) {
    headless::PbufferContext gl;
    std::string error;
    // Nothing has been created yet, so both calls must fail with a message instead of reaching for
    // a missing context.
    EXPECT_FALSE(gl.makeCurrent(error));
    EXPECT_NE(error.find("no headless context"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(gl.resize(8, 8, error));
    EXPECT_NE(error.find("no headless context"), std::string::npos) << error;

    struct BadSize { int width, height; };
    for (BadSize size : {BadSize{0, 10}, BadSize{10, 0}, BadSize{-3, 4}}) {
        // Cleared before each attempt, as text left by the previous failure would satisfy the
        // search below.
        error.clear();
        EXPECT_FALSE(gl.create(size.width, size.height, error));
        EXPECT_FALSE(gl.ok());
        EXPECT_NE(error.find("positive size"), std::string::npos) << error;
    }
    ASSERT_TRUE(gl.create(8, 8, error) && gl.makeCurrent(error)) << error;
    error.clear();
    EXPECT_FALSE(gl.resize(0, 8, error));
    EXPECT_NE(error.find("positive size"), std::string::npos) << error;
    EXPECT_EQ(gl.width(), 8);  // the old pbuffer stays
    EXPECT_TRUE(gl.isCurrent());
}

TEST_F(HeadlessGl, NothingIsReadWhenNoContextIsCurrent) {
    // The -1 is a marker that no real size can equal: a failed read must leave the outputs as they
    // were.
    int width = -1, height = -1;
    std::vector<unsigned char> rgb;
    EXPECT_FALSE(headless::readCurrentPixels(width, height, rgb));
    EXPECT_EQ(width, -1);
}

// The limit is set when the environment has no count, capped by the processors, and a count
// already set is kept.
TEST(RasteriserThreads, LimitSetUnlessAlreadySet) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied because later setenv and unsetenv calls may invalidate the pointer from getenv. After
    // them, before serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    unsetenv("LP_NUM_THREADS");
    headless::limitRasteriserThreads(3);
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    const int limit = std::atoi(std::getenv("LP_NUM_THREADS"));
    EXPECT_GE(limit, 1);
    EXPECT_LE(limit, 3);
    // 7 lies above the limit of 3, so this also shows that a count already set is not lowered.
    setenv("LP_NUM_THREADS", "7", 1);
    headless::limitRasteriserThreads(3);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    // An unset variable and an empty one are different states, so each is put back in its own way.
    if (before) setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
}

// A later limit replaces the one set before (none at all included: the drawing thread
// rasterises), as long as nobody else changed the count in between.
TEST(RasteriserThreads, ALaterLimitReplacesTheEarlierOne) {
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before ? before : "";
    unsetenv("LP_NUM_THREADS");
    struct Step {
        unsigned limit;
        const char* count;  // in the environment afterwards
    };
    for (const Step& step : {Step{1, "1"}, Step{0, "0"}, Step{1, "1"}, Step{0, "0"}}) {
        headless::limitRasteriserThreads(step.limit);
        ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr) << step.limit;
        EXPECT_STREQ(step.count, std::getenv("LP_NUM_THREADS")) << step.limit;
    }
    setenv("LP_NUM_THREADS", "5", 1);
    headless::limitRasteriserThreads(1);
    EXPECT_STREQ("5", std::getenv("LP_NUM_THREADS")) << "a count set by someone else";
    if (before) setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
}

}  // namespace
