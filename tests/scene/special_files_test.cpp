// A folder or a FIFO where the viewer expects a file: each reader takes its "cannot be opened"
// branch, as for a missing file, and nothing waits for a FIFO's writer.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "platform/scripted/scripted.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/tds_writer.h"

namespace {

int runViewer() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
}

enum class Kind { Folder, Fifo };

struct BoxText {
    std::string caption;
    std::string text;
};

// A place where the viewer opens a file, and what it shows when no file can be opened there.
struct Place {
    const char* what;
    std::string path;
    std::string textureFile;     // when set, model 2 (dog) is one square naming this texture
    std::vector<BoxText> boxes;  // the boxes the viewer shows, in order
    bool endsProcess;            // the last box is followed by exit status 0
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.what; }
void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::Folder ? "folder" : "FIFO"); }

bool makeSpecial(Kind kind, const std::string& path) {
    std::remove(path.c_str());
    return kind == Kind::Folder ? mkdir(path.c_str(), 0700) == 0 : mkfifo(path.c_str(), 0600) == 0;
}

// Writes the boxes shown so far to standard error as the process ends, for a death test.
void printBoxes() {
    for (const scripted::Box& box : scripted::boxes())
        std::fprintf(stderr, "box [%s] %s\n", box.caption.c_str(), box.text.c_str());
}

// A regular expression that matches the text literally.
std::string literally(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string(".!?*+()[]{}|^$\\").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

class SpecialFile : public ::testing::TestWithParam<std::tuple<Place, Kind>> {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(folder.write("data/init.txt", "fullscreen = no\n"));
        const Place& c = std::get<0>(GetParam());
        if (!c.textureFile.empty()) {
            ASSERT_TRUE(demo::writeModelNamingTexture(folder.path(), 2, c.textureFile));
        }
        std::string path = folder.path() + "/" + c.path;
        ASSERT_TRUE(makeSpecial(std::get<1>(GetParam()), path)) << c.path;
        scripted::setIdleLimit(50);
        scripted::atIdle(2, {scripted::keyDown(VK_ESCAPE)});
    }

    demo::DemoFolder folder;
};

TEST_P(SpecialFile, TakesTheCannotBeOpenedBranch) {
    const Place& c = std::get<0>(GetParam());
    if (c.endsProcess) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_FALSE(c.boxes.empty());
        const BoxText& last = c.boxes.back();
        EXPECT_EXIT(
            {
                std::atexit(printBoxes);
                runViewer();
            },
            ::testing::ExitedWithCode(0), literally("box [" + last.caption + "] " + last.text));
        return;
    }
    EXPECT_EQ(0, runViewer());
    const std::vector<scripted::Box>& shown = scripted::boxes();
    ASSERT_EQ(c.boxes.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(c.boxes[i].caption, shown[i].caption) << "box " << i;
        EXPECT_EQ(c.boxes[i].text, shown[i].text) << "box " << i;
    }
}

const BoxText question{"Start FullScreen?", "Would You Like To Run In Fullscreen Mode?"};
const BoxText fontBox{"data/font.bmp", "Chyba na\xE8\xEDtania obr\xE1zka."};
const BoxText sceneBox{"ERROR", "Chyba pri vytvarani sceny."};
const BoxText modelBox{"Error", "Unable to find the file: data/model/dog.3ds!"};
const BoxText jpegBox{"Error", "Unable to load JPG File!"};
const BoxText jpegImageBox{"data/sky.jpg", "Chyba na\xE8\xEDtania obr\xE1zka."};
const BoxText bmpBox{"Error", "Failed to open DIB file data/wall.bmp.\n"};

const Place places[] = {
    // Without a settings file the defaults hold and the full-screen question is asked.
    {"SettingsFile", "data/init.txt", "", {question}, false},
    {"FontSheet", "data/font.bmp", "", {fontBox, sceneBox}, false},
    {"Model", "data/model/dog.3ds", "", {modelBox}, false},
    {"JpegTexture", "data/sky.jpg", "sky.jpg", {jpegBox, jpegImageBox}, false},
    {"BmpTexture", "data/wall.bmp", "wall.bmp", {bmpBox}, true},
};

INSTANTIATE_TEST_SUITE_P(Paths, SpecialFile,
                         ::testing::Combine(::testing::ValuesIn(places),
                                            ::testing::Values(Kind::Folder, Kind::Fifo)),
                         [](const ::testing::TestParamInfo<std::tuple<Place, Kind>>& info) {
                             bool folder = std::get<1>(info.param) == Kind::Folder;
                             return std::string(folder ? "FolderAt" : "FifoAt") +
                                    std::get<0>(info.param).what;
                         });

}  // namespace
