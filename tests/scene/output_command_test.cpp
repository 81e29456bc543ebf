// The real vertiko binary with --output and no display at all (DISPLAY and WAYLAND_DISPLAY
// unset): its pictures and its exit status for every kind of bad input.
#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scene/batch_fixtures.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

struct Outcome {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string err;
};

// A run that takes longer than this is stuck (a picture takes a fraction of a second): it
// ends by SIGALRM, so that a blocked write fails its test instead of hanging the suite.
const unsigned stuckAfterSeconds = 60;

// Runs the binary in the current folder with the arguments and no display.
Outcome runVertiko(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {VERTIKO_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    std::FILE* err = std::tmpfile();
    pid_t child = fork();
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        dup2(fileno(err), 2);
        std::FILE* nothing = std::fopen("/dev/null", "w");
        if (nothing) dup2(fileno(nothing), 1);
        alarm(stuckAfterSeconds);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.exited = WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    }
    std::rewind(err);
    run.err = readAll(err);
    std::fclose(err);
    return run;
}

struct Png {
    int width = 0, height = 0;
    bool hasAlpha = false;             // the file holds an alpha channel
    std::vector<unsigned char> rgba;  // top row first
    unsigned at(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    }
    int alphaAt(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

Png readPng(const std::string& path) {
    Png png;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    png.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) return Png();
    png.width = int(image.width);
    png.height = int(image.height);
    return png;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class OutputCommand : public ::testing::Test {
protected:
    void SetUp() override {
        tds::Bytes good = orangeSquare();
        folder.write("good.3ds", good);
        // Cut in the middle of its vertex list: what can be read is shown.
        folder.write("cut.3ds", tds::Bytes(good.begin(), good.begin() + long(good.size() / 2)));
        // A PRIMARY chunk that claims 4 GB and a mesh whose lists claim more than they hold.
        folder.write("lying.3ds",
                     tds::chunkWithLength(tds::PRIMARY, 0xFFFFFFFFu,
                                          tds::chunkWithLength(tds::EDITOR_DATA, 0x7FFFFFFFu,
                                                               tds::u16(0xFFFF))));
        folder.write("text.3ds", std::string("not a model"));
        folder.makeFolder("folder.3ds");
        mkfifo((folder.path() + "/pipe.3ds").c_str(), 0600);
        folder.makeFolder("folder.png");
        mkfifo((folder.path() + "/pipe.png").c_str(), 0600);
    }
    TempFolder folder;
};

TEST_F(OutputCommand, WritesThePictureWithoutAnyDisplay) {
    Outcome run = runVertiko({"--output", "square.png", "good.3ds"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    Png png = readPng("square.png");
    ASSERT_EQ(800, png.width);
    ASSERT_EQ(600, png.height);
    unsigned centre = png.at(400, 300);
    EXPECT_GT(int(centre >> 16), 0x80) << std::hex << centre << ": the lit orange square";
    EXPECT_GT(int(centre >> 16), int(centre & 0xff) * 3) << std::hex << centre;
    // No frame-rate text: the corners are the background's greys, lighter at the top.
    unsigned top = png.at(5, 5), bottom = png.at(5, 595);
    EXPECT_EQ(top, png.at(794, 5));
    EXPECT_EQ(bottom, png.at(794, 595));
    EXPECT_EQ(top & 0xFF, (top >> 8) & 0xFF) << std::hex << top << " is a grey";
    EXPECT_EQ(bottom & 0xFF, bottom >> 16) << std::hex << bottom << " is a grey";
    EXPECT_GT(int(top & 0xFF), int(bottom & 0xFF) + 40) << std::hex << top << " over " << bottom;
    EXPECT_FALSE(png.hasAlpha);
}

// A picture makes no window: the window's libraries (SDL2) are never opened. The dynamic
// loader names every library it opens on standard error when LD_DEBUG=files.
TEST_F(OutputCommand, APictureOpensNoWindowLibrary) {
    setenv("LD_DEBUG", "files", 1);
    Outcome run = runVertiko({"--output", "square.png", "good.3ds"});
    unsetenv("LD_DEBUG");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("libEGL")) << "the loader's lines are there";
    EXPECT_EQ(std::string::npos, run.err.find("libSDL2"));
}

// --background none: alpha 0 wherever no face is drawn, 255 on the model, which keeps its
// colour; '#RRGGBB': that colour in every corner.
TEST_F(OutputCommand, TheBackgroundIsTransparentOrTheColourAsked) {
    Outcome clear = runVertiko({"--output", "clear.png", "--background", "none", "good.3ds"});
    ASSERT_EQ(0, clear.status) << clear.err;
    Png png = readPng("clear.png");
    ASSERT_EQ(800, png.width);
    EXPECT_TRUE(png.hasAlpha);
    for (int x : {0, 799})
        for (int y : {0, 599}) EXPECT_EQ(0, png.alphaAt(x, y)) << x << ", " << y;
    EXPECT_EQ(255, png.alphaAt(400, 300));
    EXPECT_GT(int(png.at(400, 300) >> 16), 0x80) << std::hex << png.at(400, 300);

    Outcome coloured = runVertiko({"--output=blue.png", "--background=#2040A0", "good.3ds"});
    ASSERT_EQ(0, coloured.status) << coloured.err;
    png = readPng("blue.png");
    ASSERT_EQ(800, png.width);
    for (int x : {0, 799})
        for (int y : {0, 599}) EXPECT_EQ(0x2040A0u, png.at(x, y)) << x << ", " << y;
}

TEST_F(OutputCommand, TheThumbnailerCommandGivesASquarePicture) {
    // Exec=vertiko --output %o --size %s --background none %i
    Outcome run =
        runVertiko({"--output", "thumb.png", "--size", "128", "--background", "none", "good.3ds"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0, run.status) << run.err;
    Png png = readPng("thumb.png");
    EXPECT_EQ(128, png.width);
    EXPECT_EQ(128, png.height);
    EXPECT_NE(0u, png.width ? png.at(64, 64) : 0u);
}

std::string contentOf(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "(missing)";
    std::string content = readAll(file);
    std::fclose(file);
    return content;
}

// A picture replaces only an older picture: the model it is made of (by its name or through
// another link to it), notes or a JPEG are refused before anything is drawn and keep their
// content.
TEST_F(OutputCommand, NeverReplacesTheModelOrAFileThatIsNoPicture) {
    folder.write("notes.png", std::string("my notes"));
    folder.write("photo.png", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    ASSERT_EQ(0, link("good.3ds", "hard.png"));
    const std::string model = contentOf("good.3ds");
    struct Case {
        const char* output;
        const char* errorText;
    };
    for (const Case& c : {Case{"good.3ds", "cannot write good.3ds: it is one of the files the "
                                           "picture is made of\n"},
                          Case{"hard.png", "cannot write hard.png: it is one of the files"},
                          Case{"notes.png", "cannot write notes.png: it exists and is not a PNG "
                                            "picture\n"},
                          Case{"photo.png", "it exists and is not a PNG picture"}}) {
        const std::string before = contentOf(c.output);
        Outcome run = runVertiko({"--output", c.output, "--size", "16", "good.3ds"});
        EXPECT_EQ(1, run.status) << c.output << ": " << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.errorText)) << run.err;
        EXPECT_EQ(before, contentOf(c.output)) << c.output;
    }
    EXPECT_EQ(model, contentOf("good.3ds"));
    // An older picture is replaced.
    ASSERT_EQ(0, runVertiko({"--output", "p.png", "--size", "16", "good.3ds"}).status);
    Outcome again = runVertiko({"--output", "p.png", "--size", "24", "good.3ds"});
    EXPECT_EQ(0, again.status) << again.err;
    EXPECT_EQ(24, readPng("p.png").width);
}

// Any name the folder allows takes a picture (its temporary file has a short name of its own);
// a name too long or a folder that does not exist is refused before the model is even read.
TEST_F(OutputCommand, ChecksTheNameAndFolderOfThePictureFirst) {
    const std::string longest = std::string(251, 'n') + ".png";
    Outcome run = runVertiko({"--output", longest, "--size", "16", "good.3ds"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(16, readPng(longest).width);
    struct Case {
        std::string output;
        const char* errorText;
    };
    for (const Case& c : {Case{std::string(252, 'n') + ".png", ": File name too long\n"},
                          Case{"missing/p.png", "cannot write missing/p.png: its folder does not "
                                                "exist\n"},
                          Case{"good.3ds/p.png", "cannot write good.3ds/p.png: Not a directory"}}) {
        Outcome refused = runVertiko({"--output", c.output, "--size", "16", "text.3ds"});
        EXPECT_EQ(1, refused.status) << refused.err;
        EXPECT_NE(std::string::npos, refused.err.find(c.errorText)) << refused.err;
    }
}

// A thumbnail service makes the picture's file itself, empty, keeps it open and reads the
// picture back through it: an empty file is written in place, any other is replaced.
TEST_F(OutputCommand, WritesAnEmptyFileInPlaceForWhoeverHoldsItOpen) {
    int held = open("thumb.png", O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(held, 0);
    Outcome run =
        runVertiko({"--output", "thumb.png", "--size", "32", "--background", "none", "good.3ds"});
    EXPECT_EQ(0, run.status) << run.err;
    std::FILE* through = fdopen(held, "rb");
    ASSERT_NE(nullptr, through);
    std::string picture = readAll(through);
    std::fclose(through);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1A\n", 8), picture.substr(0, 8)) << picture.size();
    EXPECT_EQ(picture, contentOf("thumb.png")) << "the same file under its name";
    struct stat info;
    ASSERT_EQ(0, stat("thumb.png", &info));
    EXPECT_EQ(0600u, info.st_mode & 0777) << "the service's file, with its mode";
    Png png = readPng("thumb.png");
    EXPECT_EQ(32, png.width);
    EXPECT_TRUE(png.hasAlpha);
}

// The names in a folder but "." and "..".
std::vector<std::string> namesIn(const std::string& path) {
    std::vector<std::string> names;
    DIR* directory = opendir(path.c_str());
    if (!directory) return {"(no folder)"};
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
    return names;
}

// Three objects of 65,535 faces, each the same triangle over half the picture: many seconds
// of drawing from a file of 1.5 MB.
tds::Bytes slowToDraw() {
    tds::Mesh mesh;
    mesh.points = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
    mesh.faces.assign(65535, tds::Triangle{{0, 1, 2}});
    std::vector<tds::Mesh> meshes(3, mesh);
    for (size_t i = 0; i < meshes.size(); ++i) meshes[i].name = "layers" + std::to_string(i);
    return tds::modelFile({}, meshes);
}

// Nothing holds a picture longer than --timeout: the program ends with status 1 and says why,
// and neither the picture nor a part of it is left in its folder.
TEST_F(OutputCommand, APictureThatTakesLongerThanItsTimeoutIsGivenUp) {
    folder.write("slow.3ds", slowToDraw());
    folder.makeFolder("out");
    Outcome run = runVertiko({"--output", "out/slow.png", "--timeout", "1", "slow.3ds"});
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_EQ("vertiko: no picture of slow.3ds: took longer than 1 second\n", run.err);
    EXPECT_EQ(std::vector<std::string>{}, namesIn("out"));
}

// Bad input never crashes: status 0 with a picture of what could be read, 1 without a picture
// for what cannot be read or written, 2 with the usage for a malformed command line.
struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* errorText;
};

class OutputErrors : public OutputCommand, public ::testing::WithParamInterface<BadCase> {};

TEST_P(OutputErrors, EndWithTheirStatus) {
    const BadCase& c = GetParam();
    Outcome run = runVertiko(c.arguments);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(c.status, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.errorText)) << run.err;
    if (c.status == 0) {
        EXPECT_GT(readPng("p.png").width, 0) << "a picture of what could be read";
    } else {
        EXPECT_FALSE(exists("p.png")) << "no picture is written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputErrors,
    ::testing::Values(
        BadCase{"MissingModel", {"--output", "p.png", "missing.3ds"}, 1, "missing.3ds"},
        BadCase{"NotA3ds", {"--output", "p.png", "text.3ds"}, 1, "not a .3ds file"},
        BadCase{"Folder", {"--output", "p.png", "folder.3ds"}, 1, "not a regular file"},
        BadCase{"Fifo", {"--output", "p.png", "pipe.3ds"}, 1, "not a regular file"},
        // Refused before anything is read or drawn: the model here cannot even be read.
        // (An existing folder is where many pictures go: see the batch's tests.)
        BadCase{"OutputIsADevice", {"--output", "/dev/null", "text.3ds"}, 1,
                "cannot write /dev/null: not a regular file"},
        BadCase{"OutputIsAFifoWithoutReader", {"--output", "pipe.png", "good.3ds"}, 1,
                "cannot write pipe.png: not a regular file"},
        BadCase{"NamesEscaped", {"--output", "p.png", "gone\r\nvertiko: \x1B]0;T\x07.3ds"}, 1,
                "vertiko: gone\\x0d\\x0avertiko: \\x1b]0;T\\x07.3ds: No such file"},
        BadCase{"UnwritablePath", {"--output", "no/folder/p.png", "good.3ds"}, 1, "cannot write"},
        BadCase{"CutShort", {"--output", "p.png", "cut.3ds"}, 1,
                "vertiko: cut.3ds: nothing to draw; no picture written\n"},
        BadCase{"LyingLengths", {"--output", "p.png", "lying.3ds"}, 1, "nothing to draw"},
        BadCase{"SizeZero", {"--output", "p.png", "--size", "0", "good.3ds"}, 1, "1 to 16384"},
        BadCase{"SizeTooLarge", {"--output", "p.png", "--size", "16385x16385", "good.3ds"}, 1,
                "1 to 16384"},
        BadCase{"SizeHuge", {"--output", "p.png", "--size", "4294967297", "good.3ds"}, 1,
                "1 to 16384"},
        BadCase{"SizeEndsInX", {"--output", "p.png", "--size", "12x", "good.3ds"}, 2, "Usage:"},
        BadCase{"SizeNotANumber", {"--output", "p.png", "--size", "abc", "good.3ds"}, 2,
                "Usage:"},
        BadCase{"OutputWithoutValue", {"good.3ds", "--output"}, 2, "Usage:"},
        BadCase{"UpNeitherYNorZ", {"--output", "p.png", "--up", "q", "good.3ds"}, 2, "Usage:"},
        BadCase{"TwoFiles", {"--output", "p.png", "good.3ds", "good.3ds"}, 2, "Usage:"},
        BadCase{"NoFile", {"--output", "p.png"}, 2, "Usage:"},
        BadCase{"BackgroundShort", {"--output", "p.png", "--background", "#12345", "good.3ds"},
                2, "Usage:"},
        BadCase{"BackgroundNamed", {"--output", "p.png", "--background", "pink", "good.3ds"}, 2,
                "Usage:"},
        BadCase{"BackgroundNotHex", {"--output", "p.png", "--background", "#12345G", "good.3ds"},
                2, "Usage:"},
        BadCase{"BackgroundWithoutOutput", {"--background", "none", "good.3ds"}, 2,
                "--background needs --output"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

}  // namespace
