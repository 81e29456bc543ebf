// The real vertiko binary drawing many pictures from one run: the forms of the command line,
// and what it prints on a terminal, elsewhere and with --quiet, names escaped.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scene/batch_fixtures.h"
#include "tests/support/image_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// Starts the built program as a child process among small model files and judges it from outside,
// by its exit status, its printed text and the pictures left on disk. Two runners fill the same
// record, one catching standard error in a file and the other reading a pseudo-terminal. A table
// of command lines goes through one parameterised test, while the remaining tests look closely at
// the printed text. Model and picture paths are relative, so everything relies on the fixture's
// folder being the current one.
struct Outcome {
    int status = -1;  // the exit status, or -1 when ended by a signal
    std::string err;
};

// The pointers lead into the strings of the argument, so that vector must stay alive and unchanged
// until execv has run. The null pointer at the end is how execv finds the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& all) {
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    return argv;
}

// Blocks until the child ends. Death by a signal and a failed wait both give -1, which no expected
// status equals, so a crash fails the test.
int exitStatusOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs the binary in the current folder with no display, standard error to a file.
Outcome runVertiko(std::vector<std::string> arguments) {
    // The program's own name goes in as argument 0. This has to come before argvOf, because an
    // insertion moves the strings and would leave its pointers dangling.
    arguments.insert(arguments.begin(), VERTIKO_BINARY);
    std::vector<char*> argv = argvOf(arguments);
    // A file takes whatever the child writes without blocking it, so the parent can wait for the
    // exit first and read afterwards. With a pipe that order could hang once the pipe was full.
    std::FILE* err = std::tmpfile();
    pid_t child = fork();
    if (child == 0) {
        // Done after the fork, so the test process keeps its own environment.
        unsetenv("DISPLAY");
        dup2(fileno(err), 2);
        // Standard output is thrown away here, so the recorded text holds standard error alone.
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    Outcome run;
    run.status = exitStatusOf(child);
    // The child wrote through a duplicate of this descriptor, which shares its file offset.
    // Without the rewind, reading would start at the end and find nothing.
    std::rewind(err);
    run.err = readAll(err);
    std::fclose(err);
    return run;
}

// The same with standard output and error on a pseudo-terminal: everything it wrote there.
Outcome runOnTerminal(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VERTIKO_BINARY);
    std::vector<char*> argv = argvOf(arguments);
    int terminal = -1;
    // The child gets the terminal as its standard input, output and error, so both output streams
    // arrive mixed in the order written. The parent reads them from the other end.
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        unsetenv("DISPLAY");
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome run;
    char buffer[4096];
    // Reading has to come before waiting, since a child that fills the terminal's buffer blocks
    // until someone reads. The loop also ends on a read error, which is how Linux reports that the
    // child's side has closed.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, size_t(got));
    close(terminal);
    run.status = exitStatusOf(child);
    return run;
}

// Folders count as well as files, so "out" among the paths not written also asserts that the
// output folder was never made.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// An empty part is found in every text, so a form whose errorText is "" makes no demand on the
// printed text.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        tds::Bytes square = orangeSquare();
        folder.write("models/a.3ds", square);
        folder.write("models/b.3ds", square);
        folder.write("models/sub/a.3ds", square);
        folder.write("models/sub/c.3ds", square);
        folder.write("other/a.3ds", square);
        folder.write("dots/...3ds", square);
        folder.write("braces/sub/{dir}.3ds", square);
        folder.write("braces/sub/sub.3ds", square);
        folder.makeFolder("have");
        folder.write("long/" + longStem + ".3ds", square);
    }
    // The longest stem whose picture's name (with ".png") the folder still allows.
    const std::string longStem = std::string(251, 'n');
    TempFolder folder;
};

struct Form {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Pictures that must exist with the orange square at their centre.
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
    const char* errorText;
};

// GoogleTest calls this to describe a parameter, which gives the form's name instead of a dump of
// its bytes.
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BatchForms : public BatchCommand, public ::testing::WithParamInterface<Form> {};

TEST_P(BatchForms, WriteTheirPicturesOrNone) {
    const Form& form = GetParam();
    Outcome run = runVertiko(form.arguments);
    EXPECT_EQ(form.status, run.status) << run.err;
    EXPECT_TRUE(has(run.err, form.errorText)) << run.err;
    for (const std::string& path : form.written)
        EXPECT_TRUE(isOrange(readPng(path).at(16, 16))) << path << "\n" << run.err;
    for (const std::string& path : form.notWritten) EXPECT_FALSE(exists(path)) << path;
}

// At this size pixel (16, 16), the one the tests read, lies at the centre of the picture.
const std::vector<std::string> size32 = {"--size", "32"};

// The size goes behind the file names, so these forms also show that options are accepted after
// the models.
std::vector<std::string> with(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), size32.begin(), size32.end());
    return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchForms,
    ::testing::Values(
        Form{"FolderMadeWhenMissing", with({"--output", "out/", "models"}), 0,
             {"out/a.png", "out/b.png"}, {"out/c.png"}, "pictures written: 2, failed: 0"},
        Form{"ExistingFolderWithoutSlash", with({"--output", "have", "models/a.3ds", "other/"}),
             1, {}, {"have/a.png"}, "\"models/a.3ds\" and \"other/a.3ds\" would both be drawn"
             " to \"have/a.png\"; no picture drawn"},
        Form{"TheLongestName", with({"--output", "out/", "long"}), 0,
             {"out/" + std::string(251, 'n') + ".png"}, {}, "pictures written: 1, failed: 0"},
        Form{"OneFileIntoAFolder", with({"--output", "have", "models/b.3ds"}), 0,
             {"have/b.png"}, {}, ""},
        Form{"Template", with({"--output", "t-{name}-small.png", "models/a.3ds", "other"}), 1,
             {}, {"t-a-small.png"}, "would both be drawn to \"t-a-small.png\""},
        Form{"TemplateWithDir",
             with({"--output", "thumbs/{dir}/{name}.png", "--recursive", "models"}), 0,
             {"thumbs/a.png", "thumbs/b.png", "thumbs/sub/a.png", "thumbs/sub/c.png"}, {},
             "pictures written: 4"},
        Form{"PlaceholderInAFilesOwnName",
             with({"--output", "o/{dir}/{name}.png", "--recursive", "braces"}), 0,
             {"o/sub/{dir}.png", "o/sub/sub.png"}, {}, "pictures written: 2, failed: 0"},
        Form{"ClashBelowAFolder", with({"--output", "out/", "--recursive", "models"}), 1, {},
             {"out"}, "\"models/a.3ds\" and \"models/sub/a.3ds\" would both be drawn to"},
        Form{"MissingParent", with({"--output", "no/out/", "models"}), 1, {}, {"no"},
             "cannot make the folder \"no/out/\": No such file or directory"},
        Form{"NoWorkers", with({"--output", "out/", "-j", "0", "models"}), 2, {}, {"out"},
             "Usage:"},
        Form{"TwoWorkersGluedToTheOption", with({"--output", "out/", "-j2", "models"}), 0,
             {"out/a.png", "out/b.png"}, {}, ""},
        Form{"AFileGivenTwiceIsDrawnOnce",
             with({"--output", "out/", "models/a.3ds", "models/a.3ds", "models/"}), 0,
             {"out/a.png", "out/b.png"}, {}, "pictures written: 2, failed: 0"},
        Form{"DirLeavingTheFolder",
             with({"--output", "out/{dir}/../../{name}.png", "models/a.3ds"}), 1, {},
             {"out", "a.png"}, "would put the picture of \"models/a.3ds\" outside its folder"},
        Form{"NameLeavingTheFolder", with({"--output", "out/{name}/x.png", "dots"}), 1, {},
             {"out", "x.png"}, "outside its folder"},
        Form{"DirWithoutName", with({"--output", "out/{dir}.png", "models"}), 2, {}, {"out"},
             "Usage:"},
        Form{"SeveralFilesToOnePicture", with({"--output", "p.png", "models/a.3ds", "other/a.3ds"}),
             2, {}, {"p.png"}, "Usage:"},
        Form{"AFolderToOnePicture", with({"--output", "p.png", "models"}), 1, {}, {"p.png"},
             "not a regular file"},
        Form{"NoTime", with({"--output", "out/", "--timeout", "0", "models"}), 2, {}, {"out"},
             "Usage:"},
        Form{"ColumnsWithoutASheet", with({"--output", "out/", "--columns", "3", "models"}), 2,
             {}, {"out"}, "Usage:"},
        Form{"WorkersWithoutManyPictures", {"-j", "4", "models/a.3ds"}, 2, {}, {}, "Usage:"},
        Form{"SheetInAMissingFolder", with({"--sheet", "no/sheet.png", "models"}), 1, {},
             {"no"}, "cannot write \"no/sheet.png\": its folder does not exist"},
        Form{"SheetOverAFolder", with({"--sheet", "have", "models"}), 1, {}, {},
             "cannot write \"have\": not a regular file; no picture drawn"},
        Form{"OutputAndSheet", with({"--output", "out/", "--sheet", "s.png", "models"}), 2, {},
             {"out", "s.png"}, "Usage:"}),
    [](const ::testing::TestParamInfo<Form>& info) { return info.param.name; });

std::string contentOf(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "(missing)";
    std::string content = readAll(file);
    std::fclose(file);
    return content;
}

// A run whose pictures would land on its own files is refused before anything is drawn, and a
// picture that would replace a file that is no picture fails before it is drawn: every file
// keeps its content.
TEST_F(BatchCommand, NeverReplacesItsFilesOrAFileThatIsNoPicture) {
    folder.write("have/a.png", std::string("my notes"));
    const std::vector<std::string> kept = {"models/a.3ds", "models/b.3ds", "models/sub/a.3ds",
                                           "have/a.png"};
    std::vector<std::string> before;
    for (const std::string& path : kept) before.push_back(contentOf(path));
    struct Case {
        std::vector<std::string> arguments;
        const char* errorText;
    };
    for (const Case& c :
         {Case{with({"--output", "models/{name}.3ds", "models"}),
               "vertiko: the picture of \"models/a.3ds\" would replace \"models/a.3ds\", one "
               "of the files to draw; no picture drawn\n"},
          Case{with({"--output", "models/{dir}/{name}.3ds", "--recursive", "models"}),
               "would replace \"models/a.3ds\", one of the files to draw"},
          Case{with({"--output", "have/", "models/a.3ds"}),
               "vertiko: \"models/a.3ds\": cannot write \"have/a.png\": it exists and is not a "
               "PNG picture\n"},
          Case{with({"--sheet", "models/b.3ds", "models"}),
               "vertiko: cannot write \"models/b.3ds\": it is one of the files the picture is "
               "made of; no picture drawn\n"},
          Case{with({"--sheet", "have/a.png", "models"}),
               "cannot write \"have/a.png\": it exists and is not a PNG picture"}}) {
        Outcome run = runVertiko(c.arguments);
        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_TRUE(has(run.err, c.errorText)) << run.err;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(before[i], contentOf(kept[i])) << kept[i] << " after " << c.errorText;
    }
}

// Folders below one another, each name of nameLength bytes, each holding model mN.3ds (N its
// depth, from 0 in top): made one in another, since their paths may grow past what the system
// opens.
void makeDeepFolders(const std::string& top, int depth, size_t nameLength,
                     const tds::Bytes& model) {
    mkdir(top.c_str(), 0777);
    int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level <= depth && folder >= 0; ++level) {
        std::string name = "m" + std::to_string(level) + ".3ds";
        int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(file, 0);
        ASSERT_EQ(ssize_t(model.size()), write(file, model.data(), model.size()));
        close(file);
        const std::string below(nameLength, char('a' + level % 26));
        if (level < depth) {
            ASSERT_EQ(0, mkdirat(folder, below.c_str(), 0777));
        }
        int next = level < depth ? openat(folder, below.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        close(folder);
        folder = next;
    }
}

// No file is passed over without a word however deep it lies: the folders whose path is too
// long to be opened, or that lie deeper than the search goes, are named, each a failure.
TEST_F(BatchCommand, NamesTheFoldersTooDeepToBeReached) {
    struct Case {
        int depth;
        size_t nameLength;
        const char* summary;
        std::string failure;
        const char* lastPicture;
    };
    // Paths of 4 + 201 * depth bytes: depth 21 is the first past 4096. Folders of one letter:
    // the search goes 64 below the folder given.
    for (const Case& c :
         {Case{25, 200, "pictures written: 21, failed: 1,",
               std::string(200, 'u') + "\": File name too long\n", "out/m20.png"},
          Case{66, 1, "pictures written: 65, failed: 1,",
               "/m\": more than 64 folders deep, not searched\n", "out/m64.png"}}) {
        TempFolder deep;
        makeDeepFolders("deep", c.depth, c.nameLength, orangeSquare());
        Outcome run = runVertiko(with({"--output", "out/", "--recursive", "deep"}));
        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_TRUE(has(run.err, c.summary)) << run.err;
        EXPECT_TRUE(has(run.err, c.failure)) << run.err;
        EXPECT_TRUE(isOrange(readPng(c.lastPicture).at(16, 16))) << run.err;
    }
}

// Runs started at the same moment into one folder that does not exist yet (many machines
// writing into one shared folder): whichever makes the folder, every run writes its picture.
TEST_F(BatchCommand, RunsStartedAtOnceIntoAMissingFolderAllSucceed) {
    const int runs = 12;
    for (int round = 0; round < 3; ++round) {
        std::string out = "shared" + std::to_string(round) + "/";
        std::vector<pid_t> children;
        for (int i = 0; i < runs; ++i) {
            std::vector<std::string> arguments = {VERTIKO_BINARY, "--output", out, "--size", "8",
                                                  "--quiet", "-j", "1", "models"};
            std::vector<char*> argv = argvOf(arguments);
            pid_t child = fork();
            if (child == 0) {
                unsetenv("DISPLAY");
                execv(argv[0], argv.data());
                _exit(127);
            }
            children.push_back(child);
        }
        int succeeded = 0;
        for (pid_t child : children) succeeded += exitStatusOf(child) == 0;
        EXPECT_EQ(runs, succeeded) << "round " << round;
        EXPECT_TRUE(exists(out + "a.png") && exists(out + "b.png")) << out;
    }
}

// A square of 2 x 2 cells at (x, z) facing the start camera, in material `paint`, with
// texture coordinates across it.
tds::Mesh squareAt(float x, float z, float half, const std::string& paint) {
    tds::Mesh mesh;
    mesh.name = "square";
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            mesh.points.push_back({x + half * float(column - 1), 0.0f, z + half * float(row - 1)});
            mesh.uvs.push_back({float(column) / 2, float(row) / 2});
        }
    tds::MaterialGroup group{paint, {}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) tds::addGridCell(mesh, group, row, column, 3);
    mesh.groups.push_back(group);
    return mesh;
}

tds::Material paintOf(const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                      const std::string& texture = "") {
    tds::Material paint;
    paint.name = name;
    paint.r = r;
    paint.g = g;
    paint.b = b;
    paint.textureFile = texture;
    return paint;
}

// A textured square beside a coloured one, half behind a square of glass.
tds::Bytes squaresBehindGlass() {
    std::vector<tds::Bytes> blocks = {
        tds::materialBlock(paintOf("paint", 0xB4, 0x64, 0x14)),
        tds::materialBlock(paintOf("tex", 0xC8, 0xC8, 0xC8, "stripes.bmp")),
        tds::materialBlock(paintOf("glass", 0x40, 0x40, 0xF0),
                           tds::intPercentChunk(tds::TRANSPARENCY, 50), {})};
    return tds::modelFileOfBlocks(blocks, {squareAt(-1, 0, 0.9f, "paint"),
                                           squareAt(1, 0, 0.9f, "tex"),
                                           squareAt(0, -0.5f, 1, "glass")});
}

// Red and blue stripes, a column each.
std::vector<uint8_t> stripes() {
    imagefile::Picture picture;
    picture.width = picture.height = 8;
    picture.rgb.resize(8 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.set(x, y, x % 2 ? 220 : 0, 40, x % 2 ? 0 : 220);
    return imagefile::bmp24(picture);
}

// 3,600 small squares, an object each: far more faces than the drawing takes in one run, so
// that they are read on a thread of their own.
tds::Bytes manySquares() {
    std::vector<tds::Mesh> meshes;
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 60; ++column)
            meshes.push_back(squareAt(float(column) / 30 - 1, float(row) / 30 - 1, 0.01f,
                                      (row + column) % 2 ? "paint" : "light"));
    return tds::modelFile({paintOf("paint", 0xB4, 0x64, 0x14), paintOf("light", 0xF0, 0xF0, 0x80)},
                          meshes);
}

// The pictures of a run of many files are those of a run for each file, byte for byte, over
// the gradient and over nothing, however many threads each worker's rasteriser has (none of
// its own included): the workers share the renderer loaded once, and each draws all its
// pictures in one kept context.
TEST_F(BatchCommand, EachPictureIsThatOfTheFilesOwnRun) {
    folder.write("kinds/stripes.bmp", stripes());
    folder.write("kinds/glass.3ds", squaresBehindGlass());
    folder.write("kinds/many.3ds", manySquares());
    folder.write("kinds/square.3ds", orangeSquare());
    folder.makeFolder("one");
    const std::vector<std::string> names = {"glass", "many", "square"};
    for (const char* background : {"gradient", "none"}) {
        for (const std::string& name : names) {
            Outcome one = runVertiko({"--output", "one/" + name + ".png", "--size", "48",
                                      "--background", background, "kinds/" + name + ".3ds"});
            ASSERT_EQ(0, one.status) << name << ": " << one.err;
        }
        for (const char* threads : {"", "0", "4"}) {
            if (*threads) setenv("LP_NUM_THREADS", threads, 1);
            Outcome run = runVertiko({"--output", "many/", "--size", "48", "--background",
                                      background, "-j", "2", "kinds"});
            unsetenv("LP_NUM_THREADS");
            EXPECT_EQ(0, run.status) << run.err;
            for (const std::string& name : names)
                EXPECT_EQ(contentOf("one/" + name + ".png"), contentOf("many/" + name + ".png"))
                    << name << " over " << background << ", rasteriser threads: " << threads;
        }
    }
}

// Fixtures for what is printed: two models and a file that is none, whose name holds a
// space, a newline, a byte that is no UTF-8 and a terminal escape code.
class BatchOutput : public BatchCommand {
protected:
    void SetUp() override {
        BatchCommand::SetUp();
        // Lies beside the models folder, not in it, so a run over "models" alone meets only good
        // files.
        folder.write(hostileName, std::string("not a model"));
    }
    std::vector<std::string> arguments(const char* extra = nullptr) const {
        // One worker and a fixed list of three files, the bad one last. An extra option goes
        // behind them all; null adds none.
        std::vector<std::string> all = {"--output", "out/", "--size", "32", "-j", "1",
                                        "models/a.3ds", "models/b.3ds", hostileName};
        if (extra) all.push_back(extra);
        return all;
    }
    const std::string hostileName = "bad name\n\xff\x1b[31m.3ds";
    // A byte that cannot be printed becomes \x and two lower-case hex digits, so newline, 0xff and
    // escape turn into \x0a, \xff and \x1b. The space and the harmless rest "[31m" stay as they
    // are.
    const std::string failureLine =
        "vertiko: \"bad name\\x0a\\xff\\x1b[31m.3ds\": not a .3ds file";
};

TEST_F(BatchOutput, OnATerminalRedrawsOneProgressLineWithFailuresAboveIt) {
    Outcome run = runOnTerminal(arguments());
    EXPECT_EQ(1, run.status);
    // The line appears before the first picture is done. The failed file counts as done too, so
    // the count still reaches 3 of 3.
    EXPECT_TRUE(has(run.err, "\r[0/3]")) << run.err;
    EXPECT_TRUE(has(run.err, "\r[3/3]")) << run.err;
    EXPECT_TRUE(has(run.err, " pictures/s, ")) << run.err;
    // The code \x1b[K erases from the cursor to the end of the line, so a shorter line leaves
    // nothing of a longer one behind it.
    EXPECT_TRUE(has(run.err, " left\x1b[K")) << run.err;
    // The line is cleared before the failure, printed whole on a line of its own.
    EXPECT_TRUE(has(run.err, "\r\x1b[K" + failureLine + "\r\n")) << run.err;
    EXPECT_TRUE(has(run.err, "\r\x1b[Kvertiko: pictures written: 2, failed: 1, time: ")) << run.err;
    EXPECT_FALSE(has(run.err, "\x1b[31m")) << "the name's escape code is never sent raw";
}

TEST_F(BatchOutput, ElsewherePrintsTheFailuresAndTheSummaryOnly) {
    Outcome run = runVertiko(arguments());
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(isOrange(readPng("out/a.png").at(16, 16)));
    EXPECT_TRUE(isOrange(readPng("out/b.png").at(16, 16)));
    // Takes the first line with its newline. With no newline at all, npos + 1 wraps to 0, the
    // piece is empty and the comparison fails as it should.
    EXPECT_EQ(failureLine + "\n", run.err.substr(0, run.err.find('\n') + 1));
    EXPECT_TRUE(has(run.err, "\nvertiko: pictures written: 2, failed: 1, time: ")) << run.err;
    // Two newlines mean exactly two lines, one for the failure and one for the summary.
    EXPECT_EQ(2, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_FALSE(has(run.err, "\r")) << run.err;
}

TEST_F(BatchOutput, QuietPrintsOnlyTheFailures) {
    for (bool terminal : {false, true}) {
        Outcome run =
            terminal ? runOnTerminal(arguments("--quiet")) : runVertiko(arguments("--quiet"));
        EXPECT_EQ(1, run.status);
        // Compares the whole text, so any progress or summary would fail it. A terminal turns each
        // newline written to it into "\r\n", hence the two endings.
        EXPECT_EQ(failureLine + (terminal ? "\r\n" : "\n"), run.err) << terminal;
    }
}

TEST_F(BatchOutput, EveryPictureWrittenIsStatusZero) {
    Outcome run = runVertiko({"--output", "out/", "--size", "32", "--quiet", "models"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
}

TEST_F(BatchOutput, ASheetNamesItsFailuresEscapedToo) {
    Outcome run = runVertiko({"--sheet", "sheet.png", "--size", "32", "--columns", "3", "models",
                              hostileName});
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(has(run.err, failureLine + "\n")) << run.err;
    EXPECT_TRUE(has(run.err, "vertiko: pictures in \"sheet.png\": 2, failed: 1")) << run.err;
    Png sheet = readPng("sheet.png");
    // A margin of 4, then three cells of 32 that each have 4 behind them: 4 + 3 * 36 = 112.
    EXPECT_EQ(4 + 3 * (32 + 4), sheet.width) << "three cells in a row, 4 pixels apart";
    // Margin 4, picture 32, name strip 20 and margin 4 make 60. A second row would make the sheet
    // taller.
    EXPECT_EQ(4 + 32 + 20 + 4, sheet.height) << "one row of cells and names";
}

}  // namespace
