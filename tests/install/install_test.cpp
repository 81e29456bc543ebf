// `cmake --install` into a fresh DESTDIR: the programs, their manual pages, the desktop entry
// (checked by desktop-file-validate) under the desktop id, the AppStream metadata beside it and
// the icon at every size of the hicolor theme, as the window icon's picture.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/icon.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string prefix = "/opt/vertiko-test";

// The installed tree, made once for the whole process under a folder of its own.
class Installed : public ::testing::Test {
protected:
    // Runs the real install step once; the tests below then only look at the result. CMake puts
    // DESTDIR in front of the install prefix, so files land under root + prefix, for example
    // <folder>/destdir/opt/vertiko-test/bin/vertiko, and the real /opt is not touched. The single
    // quotes keep paths with spaces whole.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        root = folder->path() + "/destdir";
        std::string command = "DESTDIR='" + root + "' '" CMAKE_COMMAND "' --install '" BUILD_DIR
                              "' --prefix " + prefix + " > '" + folder->path() + "/log' 2>&1";
        status = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        delete folder;
        // Leaves no dangling pointer should the suite be set up again in the same process.
        folder = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so a failed install is reported
    // as such and not as a row of missing files.
    void SetUp() override { ASSERT_EQ(0, status) << "cmake --install failed"; }

    static std::string installed(const std::string& path) { return root + prefix + "/" + path; }

    static TempFolder* folder;
    static std::string root;
    static int status;
};

TempFolder* Installed::folder = nullptr;
std::string Installed::root;
// Not 0, so a suite whose install command never ran cannot pass SetUp.
int Installed::status = -1;

bool isExecutableFile(const std::string& path) {
    struct stat info;
    // Directories usually carry the execute bit too, hence the check for a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// A file that cannot be opened gives an empty string, not an error, so callers that need the file
// must check for that.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The PNG file's pixels as 8-bit RGBA; false when libpng does not read it whole.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two reads: the first fills in the file's own format, and both PNG_IMAGE_SIZE
    // and the second read go by the value set here. At 16x16 RGBA the buffer is 16 * 16 * 4 = 1024
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    width = int(image.width);
    height = int(image.height);
    bool read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

}  // namespace

TEST_F(Installed, BothProgramsAreInBin) {
    EXPECT_TRUE(isExecutableFile(installed("bin/vertiko")));
    EXPECT_TRUE(isExecutableFile(installed("bin/vertiko-info")));
}

TEST_F(Installed, TheDesktopEntryOpensFilesOfThe3dsTypeAndPassesTheValidator) {
    std::string entry = installed("share/applications/" APP_ID ".desktop");
    std::string text = contentOf(entry);
    // The line feeds on both sides pin the whole line, so a longer key such as TryExec or an extra
    // argument does not match.
    EXPECT_NE(std::string::npos, text.find("\nExec=vertiko %F\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nMimeType=image/x-3ds;application/x-3ds;\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nIcon=vertiko\n")) << text;
    std::string report = folder->path() + "/validate.txt";
    int result = std::system(("desktop-file-validate '" + entry + "' > '" + report + "' 2>&1").c_str());
    EXPECT_EQ(0, result) << contentOf(report);
    // The validator can exit with 0 and still print remarks, so its output is checked as well as
    // its status.
    EXPECT_EQ("", contentOf(report)) << "no hints or warnings either";
}

TEST_F(Installed, TheManualPagesAndTheAppStreamMetadataAreWhereManAndSoftwareCentresLook) {
    for (const char* path : {"share/man/man1/vertiko.1", "share/man/man1/vertiko-info.1",
                             "share/metainfo/" APP_ID ".metainfo.xml"}) {
        std::string text = contentOf(installed(path));
        // Also catches a missing file, which would otherwise pass the search for '@' below.
        EXPECT_FALSE(text.empty()) << path;
        EXPECT_EQ(std::string::npos, text.find('@')) << path << " has a name left unreplaced";
    }
}

TEST_F(Installed, TheIconAtEverySizeIsTheProgramIconsPicture) {
    for (int side : {16, 32, 48, 64, 128, 256}) {
        std::string size = std::to_string(side) + "x" + std::to_string(side);
        std::string path = installed("share/icons/hicolor/" + size + "/apps/vertiko.png");
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(readPng(path, width, height, rgba)) << path;
        EXPECT_EQ(side, width) << size;
        EXPECT_EQ(side, height) << size;
        // Every byte counts here, even the colour beneath a fully transparent pixel.
        EXPECT_TRUE(rgba == resources::programIconPicture(side).rgba) << size;
    }
}

TEST_F(Installed, TheInspectorWorksFromAnotherFolder) {
    TempFolder elsewhere;  // the current folder now: nothing of the build is near
    tds::Mesh mesh{"Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {{0, 1, 2}}, {}};
    // The space in the name makes the test cover an argument that needs quoting.
    ASSERT_TRUE(tds::writeFile("one triangle.3ds", tds::modelFile({}, {mesh})));
    std::string output = elsewhere.path() + "/out.json";
    std::string command = "'" + installed("bin/vertiko-info") + "' --json 'one triangle.3ds' > '" +
                          output + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
    EXPECT_NE(std::string::npos, contentOf(output).find("\"numFaces\": 1")) << contentOf(output);
}

TEST(ProgramIconPicture, At32PixelsItIsTheWindowIconsFullColourImage) {
    resources::IconImage window;
    ASSERT_TRUE(resources::decodeIconImage(resources::iconResource(resources::programIconId), 1,
                                           window));
    resources::IconImage picture = resources::programIconPicture(32);
    // Must stop the test on a mismatch, because the loop indexes both pictures by the window
    // image's size.
    ASSERT_EQ(window.rgba.size(), picture.rgba.size());
    for (size_t p = 0; p < window.rgba.size(); p += 4) {
        ASSERT_EQ(window.rgba[p + 3], picture.rgba[p + 3]) << "alpha of pixel " << p / 4;
        if (window.rgba[p + 3] == 0) continue;  // a transparent pixel's colour is free
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(window.rgba[p + c], picture.rgba[p + c]) << "pixel " << p / 4;
    }
    // One size below and one above the installed range of 16 to 256: both are expected to give an
    // empty picture.
    EXPECT_TRUE(resources::programIconPicture(8).rgba.empty());
    EXPECT_TRUE(resources::programIconPicture(512).rgba.empty());
}
