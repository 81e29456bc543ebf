// F12 through the whole viewer on the scripted platform: the PNG holds the presented frame, a
// taken name gets a suffix and is never replaced, and a working directory that cannot take the
// file gives a message while the viewer goes on.
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screenshot.h"
#include "app/shell.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/temp_folder.h"

using scripted::keyDown;
using scripted::keyUp;

namespace {

int runViewer() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
}

std::set<std::string> pngFilesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.insert(name);
    }
    closedir(dir);
    return names;
}

// The picture's RGB rows, top row first; empty when the file is no PNG.
std::vector<unsigned char> readPng(const std::string& path, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

std::string stampAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string fileText(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    std::string text = readAll(file);
    std::fclose(file);
    return text;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = yes\n"));
        scripted::setIdleLimit(50);
    }

    demo::DemoFolder folder;
};

TEST_F(ScreenshotTest, F12SavesThePresentedFrameOnceAndNamesIt) {
    scripted::Frame presented;
    bool keyCleared = false;
    scripted::atIdle(1, {keyDown(VK_F12)});
    scripted::atIdle(2, [&] {
        presented = scripted::presentedFrame();
        keyCleared = keys[VK_F12] == 0;
    });
    scripted::atIdle(4, {keyDown(VK_ESCAPE)});
    testing::internal::CaptureStderr();
    EXPECT_EQ(runViewer(), 0);
    std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(keyCleared);
    std::set<std::string> files = pngFilesIn(folder.path());
    ASSERT_EQ(files.size(), 1u) << "one key press, one picture, while the key stays held";
    std::string name = *files.begin();
    EXPECT_TRUE(std::regex_match(name, std::regex("vertiko-[0-9]{8}-[0-9]{6}\\.png"))) << name;
    EXPECT_NE(messages.find("screenshot saved as " + name), std::string::npos) << messages;

    int width = 0, height = 0;
    std::vector<unsigned char> png = readPng(folder.path() + "/" + name, width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    ASSERT_EQ(presented.width, 800);
    // The file is top row first, the frame read back bottom row first: compare row by row.
    size_t row = size_t(width) * 3;
    int differentRows = 0;
    for (int y = 0; y < height; ++y)
        if (!std::equal(png.begin() + long(y * row), png.begin() + long((y + 1) * row),
                        presented.rgb.begin() + long((height - 1 - y) * row)))
            ++differentRows;
    EXPECT_EQ(differentRows, 0);
    // The overlay is in it: the frame-rate figure lights pixels in the top-left glyph row.
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            if (presented.rgbAt(x, height - 1 - y) != 0) ++lit;
    EXPECT_GT(lit, 0);
}

TEST_F(ScreenshotTest, ATakenNameGetsASuffixAndIsNeverReplaced) {
    // Whatever second the key presses fall in, the plain name is already taken.
    std::time_t now = std::time(nullptr);
    std::set<std::string> taken;
    for (std::time_t t = now - 2; t <= now + 30; ++t) {
        std::string name = "vertiko-" + stampAt(t) + ".png";
        ASSERT_TRUE(folder.write(name, "keep"));
        taken.insert(name);
    }
    scripted::atIdle(1, {keyDown(VK_F12)});
    scripted::atIdle(2, {keyUp(VK_F12), keyDown(VK_F12)});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    testing::internal::CaptureStderr();
    EXPECT_EQ(runViewer(), 0);
    testing::internal::GetCapturedStderr();

    std::vector<std::string> added;
    for (const std::string& name : pngFilesIn(folder.path()))
        if (!taken.count(name)) added.push_back(name);
    ASSERT_EQ(added.size(), 2u);
    for (const std::string& name : added) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(name, parts, std::regex("(vertiko-[0-9-]+)-([23])\\.png")))
            << name;
        EXPECT_TRUE(taken.count(parts[1].str() + ".png")) << name;
    }
    for (const std::string& name : taken) EXPECT_EQ(fileText(folder.path() + "/" + name), "keep");
}

TEST_F(ScreenshotTest, AWorkingDirectoryThatCannotTakeTheFileGivesAMessageAndTheViewerGoesOn) {
    // Root may write anywhere, so the directory is one that no longer exists.
    std::string gone = folder.path() + "/gone";
    scripted::atIdle(1, [&] {
        ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
        ASSERT_EQ(chdir(gone.c_str()), 0);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
    });
    scripted::atIdle(1, {keyDown(VK_F12)});
    scripted::atIdle(5, {keyDown(VK_ESCAPE)});
    testing::internal::CaptureStderr();
    EXPECT_EQ(runViewer(), 0);
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);

    EXPECT_NE(messages.find("no screenshot: cannot create vertiko-"), std::string::npos)
        << messages;
    EXPECT_EQ(scripted::swapCount(), 5) << "frames go on being presented after the failure";
    EXPECT_TRUE(pngFilesIn(folder.path()).empty());
}

// The name search on its own: plain name first, then -2, -3, ...; each file created empty.
TEST(UniqueFile, TakesThePlainNameThenTheNextFreeSuffix) {
    TempFolder folder;
    folder.write("shot-3.png", std::string("keep"));
    std::string error;
    std::vector<std::string> expected = {"shot.png", "shot-2.png", "shot-4.png", "shot-5.png"};
    for (const std::string& name : expected) {
        EXPECT_EQ(createUniqueFile("shot", error), name) << error;
        EXPECT_EQ(fileText(folder.path() + "/" + name), "");
    }
    EXPECT_EQ(fileText(folder.path() + "/shot-3.png"), "keep");
}

TEST(UniqueFile, AFolderThatCannotBeWrittenGivesTheReason) {
    TempFolder folder;
    std::string error;
    EXPECT_EQ(createUniqueFile("missing/shot", error), "");
    EXPECT_NE(error.find("cannot create missing/shot.png"), std::string::npos) << error;
}

}  // namespace
