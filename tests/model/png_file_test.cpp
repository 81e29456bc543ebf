// Writing PNG files: what is written reads back as the same pixels, in the right row order.
#include <gtest/gtest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/temp_folder.h"

// The calls by which a picture reaches the disk, recorded while `recording`: this program's own
// fsync, renameat, rename, umask and fchmod stand in front of the C library's, which they call.
namespace {
bool recording = false;
std::vector<std::string> calls;

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void record(const std::string& call) {
    if (recording) calls.push_back(call);
}
}  // namespace

// While set, the picture's process is sent SIGTERM in the middle of writing it.
bool terminatedWhileWriting = false;

extern "C" int fsync(int fd) {
    struct stat info;
    bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    record(folder ? "fsync folder" : "fsync file");
    if (terminatedWhileWriting && !folder) kill(getpid(), SIGTERM);
    return real<int (*)(int)>("fsync")(fd);
}
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    record("rename");
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from,
                                                                          toFolder, to);
}
extern "C" int rename(const char* from, const char* to) {
    record("rename");
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
extern "C" mode_t umask(mode_t mask) {
    record("umask");
    return real<mode_t (*)(mode_t)>("umask")(mask);
}
extern "C" int fchmod(int fd, mode_t mode) {
    record("fchmod");
    return real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

namespace {

std::vector<std::string> entriesOf(const char* folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder);
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    if (dir) closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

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

// Only the complete picture ever stands under the name: it is written beside it and renamed,
// with the mode of a new file, and a destination that is not a regular file is refused at once
// (a FIFO without a reader would block the writer forever).
TEST(PngFile, ReplacesAtomicallyAndRefusesWhatIsNoRegularFile) {
    TempFolder folder;
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char blue[3] = {0, 0, 255};
    std::string error;
    ASSERT_TRUE(platform::writePngFile("pic.png", 1, 1, 3, red, false, error)) << error;
    ASSERT_TRUE(platform::writePngFile("pic.png", 1, 1, 3, blue, false, error)) << error;
    int width = 0, height = 0;
    EXPECT_EQ(readRgba("pic.png", width, height), std::vector<unsigned char>({0, 0, 255, 255}));
    EXPECT_EQ(entriesOf("."), std::vector<std::string>({"pic.png"}));
    struct stat info;
    ASSERT_EQ(stat("pic.png", &info), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    error.clear();
    EXPECT_FALSE(platform::writePngFile("pipe.png", 1, 1, 3, red, false, error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_EQ(entriesOf("."), std::vector<std::string>({"pic.png", "pipe.png"}));
}

// A picture is on the disk before its name stands for it, and its name after: the file is
// synced before the rename and the folder after it. The mode of the new file comes from the
// umask without changing it (other threads may make files meanwhile).
TEST(PngFile, SyncsThePictureBeforeItsNameAndTheFolderAfter) {
    TempFolder folder;
    const unsigned char red[3] = {255, 0, 0};
    std::string error;
    calls.clear();
    recording = true;
    bool written = platform::writePngFile("pic.png", 1, 1, 3, red, false, error);
    recording = false;
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(calls, std::vector<std::string>({"fsync file", "rename", "fsync folder"}));
}

// A process ended by a signal while it writes a picture ends once the picture is whole under
// its name, and leaves no temporary file.
TEST(PngFile, AProcessEndedWhileItWritesLeavesTheWholePictureOnly) {
    TempFolder folder;
    const unsigned char blue[3] = {0, 0, 255};
    pid_t child = fork();
    if (child == 0) {
        terminatedWhileWriting = true;
        std::string error;
        platform::writePngFile("pic.png", 1, 1, 3, blue, false, error);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(entriesOf("."), std::vector<std::string>({"pic.png"}));
    int width = 0, height = 0;
    EXPECT_EQ(readRgba("pic.png", width, height), std::vector<unsigned char>({0, 0, 255, 255}));
}

}  // namespace
