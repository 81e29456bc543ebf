// The command line: options, files, folders and every kind of path that yields no model.
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/file_options.h"
#include "tests/support/temp_folder.h"

namespace {

// These tests hand argument lists to readCommandLine inside the test process and compare the
// CommandLine it returns, and the text it prints, with expected values. Each list goes through
// readArguments, which adds the program name and catches both output streams in temporary files.
// The names in the lists are relative, so a test that opens files creates and fills its TempFolder
// first and keeps it alive during the call. Two tables cover paths and picture options, one row
// per test; the remaining tests cover help, bad options, settings paths, the up axis and the
// timeout.
struct Outcome {
    CommandLine line;
    std::string out;
    std::string err;
};

Outcome readArguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vertiko");
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change after this
    // loop. No null entry follows the last pointer; the count passed below is what bounds the
    // list.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Outcome outcome{readCommandLine(int(argv.size()), argv.data(), out, err), "", ""};
    // Both streams stand at the end of what was written. Without rewinding, reading would start
    // there and find nothing.
    std::rewind(out);
    std::rewind(err);
    outcome.out = readAll(out);
    outcome.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

const std::string model = "MM\x06\x00\x00\x00";  // a PRIMARY chunk and nothing in it

// A folder with files of every kind the command line meets.
void writeFixtures(const TempFolder& folder) {
    folder.write("one.3ds", model);
    // Written as b, A, c while the table expects A, b, c, and with one extension in upper case:
    // the folder's entries have to be sorted, and .3DS has to count as .3ds.
    folder.write("models/b.3DS", model);
    folder.write("models/A.3ds", model);
    folder.write("models/c.3ds", model);
    folder.write("models/notes.txt", "text");
    folder.write("models/.3ds", model);             // no name before the extension
    folder.makeFolder("models/folder.3ds");         // a folder is not a model
    folder.write("models/inner/deep.3ds", model);   // folders are not entered
    folder.makeFolder("empty");
    folder.write("texts/readme.txt", "text");
    folder.write("picture.png", "\x89PNG");
    folder.write("zero.3ds", "");
    folder.write("with space \xC3\xA9.3ds", model);
    // The bytes FF and FE never occur in UTF-8, so this name survives only if paths are passed on
    // as plain bytes.
    folder.write("bytes \xFF\xFE.3ds", model);
    folder.write("-dash.3ds", model);
    // One FIFO is named directly and one is met while listing a folder. Nothing ever writes to
    // them, so an ordinary blocking open for reading would hang the test instead of failing it.
    mkfifo((folder.path() + "/pipe.3ds").c_str(), 0600);
    mkfifo((folder.path() + "/models/pipe.3ds").c_str(), 0600);
}

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // False when the program is to end at once with exitCode. Rows that run expect exitCode 0 as
    // well.
    bool run;
    int exitCode;
    std::vector<std::string> files;  // the files opened, when it runs
    const char* errorNames;          // text the error output holds ("" for none expected)
};

// A path that yields nothing is reported, but the run is given up with status 1 only when no path
// yields a file: gone.3ds with one.3ds still runs, gone.3ds with also/gone does not. A folder adds
// just its own regular .3ds files, so of the eight entries in models three remain. After a double
// dash even --help is a path, which is why that row expects it to be reported as missing.
const Case cases[] = {
    {"OneFile", {"one.3ds"}, true, 0, {"one.3ds"}, ""},
    {"FolderInNameOrderIgnoringCase", {"models"}, true, 0,
     {"models/A.3ds", "models/b.3DS", "models/c.3ds"}, ""},
    {"FolderWithSlash", {"models/"}, true, 0,
     {"models/A.3ds", "models/b.3DS", "models/c.3ds"}, ""},
    {"FilesAndFoldersInTheOrderGiven", {"models", "one.3ds"}, true, 0,
     {"models/A.3ds", "models/b.3DS", "models/c.3ds", "one.3ds"}, ""},
    {"MissingPathNamedTheOthersOpen", {"gone.3ds", "one.3ds"}, true, 0, {"one.3ds"}, "gone.3ds"},
    {"OnlyMissingPaths", {"gone.3ds", "also/gone"}, false, 1, {}, "also/gone"},
    {"FolderWithoutModels", {"texts"}, false, 1, {}, "texts: no .3ds files"},
    {"EmptyFolder", {"empty"}, false, 1, {}, "empty: no .3ds files"},
    // A file named on its own is opened whatever it holds; the viewer then names the problem.
    {"NonModelFileByName", {"picture.png"}, true, 0, {"picture.png"}, ""},
    {"ZeroByteFile", {"zero.3ds"}, true, 0, {"zero.3ds"}, ""},
    {"FifoNeverOpened", {"pipe.3ds"}, false, 1, {}, "pipe.3ds: not a regular file"},
    {"FifoInAFolderLeftOut", {"models"}, true, 0,
     {"models/A.3ds", "models/b.3DS", "models/c.3ds"}, ""},
    {"SpacesAndNonAsciiBytesKept", {"with space \xC3\xA9.3ds", "bytes \xFF\xFE.3ds"}, true, 0,
     {"with space \xC3\xA9.3ds", "bytes \xFF\xFE.3ds"}, ""},
    {"DoubleDashEndsTheOptions", {"--", "-dash.3ds", "--help"}, true, 0, {"-dash.3ds"},
     "--help: No such file"},
    {"DashFileAfterDoubleDash", {"--", "-dash.3ds"}, true, 0, {"-dash.3ds"}, ""},
    {"NothingAtAll", {"--"}, false, 1, {}, "nothing to open"},
    // A name can forge no line and send no control sequence to the terminal.
    {"NamesOnStandardErrorEscaped", {"gone\r\nvertiko: \x1B]0;T\x07\x9B.3ds"}, false, 1, {},
     "vertiko: gone\\x0d\\x0avertiko: \\x1b]0;T\\x07\\x9b.3ds: No such file"},
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandLineFiles : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CommandLineFiles, OpensWhatThePathsStandFor) {
    TempFolder folder;
    writeFixtures(folder);
    const Case& c = GetParam();
    Outcome outcome = readArguments(c.arguments);
    EXPECT_EQ(c.run, outcome.line.run) << outcome.err;
    EXPECT_EQ(c.exitCode, outcome.line.exitCode);
    // The list of files is compared only for rows that run; what it holds after a refusal is left
    // open.
    if (c.run) {
        EXPECT_EQ(c.files, outcome.line.options.modelPaths);
    }
    // An empty errorNames is found at position 0 of any text, so this check passes by itself for
    // such rows. The one below then demands that nothing at all was printed.
    EXPECT_NE(std::string::npos, outcome.err.find(c.errorNames)) << outcome.err;
    if (c.errorNames[0] == '\0') {
        EXPECT_EQ("", outcome.err);
    }
    EXPECT_EQ("", outcome.out);
}

// The row's name becomes the end of the test's name, as in
// Paths/CommandLineFiles.OpensWhatThePathsStandFor/OneFile. Names must therefore be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, CommandLineFiles, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// The file exists and could be opened, yet the option decides, whether it stands after the file or
// before it.
TEST(CommandLineOptions, HelpAndVersionPrintAndEndWithZero) {
    TempFolder folder;
    folder.write("one.3ds", model);
    Outcome help = readArguments({"one.3ds", "--help"});
    EXPECT_FALSE(help.line.run);
    EXPECT_EQ(0, help.line.exitCode);
    EXPECT_EQ(0u, help.out.find("Usage:")) << help.out;
    EXPECT_EQ("", help.err);

    Outcome version = readArguments({"--version", "one.3ds"});
    EXPECT_FALSE(version.line.run);
    EXPECT_EQ(0, version.line.exitCode);
    // regex_match has to cover the whole output, so a second line or a missing line end fails too.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("vertiko [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
}

TEST(CommandLineOptions, UnknownOptionsPrintTheUsageOnTheErrorStreamAndEndWithTwo) {
    TempFolder folder;
    folder.write("one.3ds", model);
    // The last two are near misses of real options: --help takes no value, and --versions must not
    // pass for --version because it begins the same way.
    for (const char* option : {"--bogus", "-x", "--help=1", "--versions"}) {
        Outcome outcome = readArguments({"one.3ds", option});
        EXPECT_FALSE(outcome.line.run) << option;
        EXPECT_EQ(2, outcome.line.exitCode) << option;
        EXPECT_NE(std::string::npos, outcome.err.find(option)) << outcome.err;
        EXPECT_NE(std::string::npos, outcome.err.find("Usage:")) << option;
        EXPECT_EQ("", outcome.out) << option;
    }
}

TEST(CommandLineOptions, FilesOpenWithTheRulesOfFilesOpenedByName) {
    TempFolder folder;
    folder.write("one.3ds", model);
    Outcome outcome = readArguments({"one.3ds"});
    const ViewerOptions& options = outcome.line.options;
    EXPECT_TRUE(options.fitToView);
    EXPECT_FALSE(options.askWhenNoSettings);
    EXPECT_FALSE(options.model.messageBoxes);
    EXPECT_NE("data/init.txt", options.settingsPath);
    EXPECT_EQ("", options.fontSheet) << "files opened by name use the built-in glyph sheet";
}

// The steps build on each other: each changes one variable and leaves the others as the step
// before set them. With neither variable usable the path is empty.
TEST(CommandLineOptions, UserSettingsFollowXdgConfigHomeThenHome) {
    setenv("XDG_CONFIG_HOME", "/config/home", 1);
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ("/config/home/vertiko/init.txt", userSettingsPath());
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ("/home/user/.config/vertiko/init.txt", userSettingsPath());
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ("/home/user/.config/vertiko/init.txt", userSettingsPath());
    unsetenv("HOME");
    EXPECT_EQ("", userSettingsPath());
}

namespace {

// The picture options: what each command line asks for, or how it ends (status 1 for a size out
// of range, 2 with the usage for a malformed option).
struct PictureCase {
    const char* name;
    std::vector<std::string> arguments;
    // The sizes and yUp are compared only for rows with -1; the others fill them with zeros and
    // false.
    int exitCode;  // -1: it runs
    int width, height;
    bool yUp;
    const char* errorText;
};

// A single number stands for both sides, so 128 gives 128 x 128, and without --size the picture is
// 800 x 600. The limits are tried from both sides: 16384 and 1 are accepted, 16385 and 0 are not.
// The twenty-digit width exceeds 64 bits and must still be reported as out of range, not wrap
// round to some acceptable size.
const PictureCase pictureCases[] = {
    {"DefaultSize", {"--output", "p.png", "one.3ds"}, -1, 800, 600, false, ""},
    {"Thumbnailer", {"--output", "p.png", "--size", "128", "one.3ds"}, -1, 128, 128, false, ""},
    {"WidthByHeight", {"--size=640x200", "--output=p.png", "one.3ds"}, -1, 640, 200, false, ""},
    {"YUp", {"--up", "y", "--output", "p.png", "one.3ds"}, -1, 800, 600, true, ""},
    {"ZUpGivenLastWins", {"--up=y", "--up=z", "--output", "p.png", "one.3ds"}, -1, 800, 600,
     false, ""},
    {"LargestSide", {"--output", "p.png", "--size", "16384x1", "one.3ds"}, -1, 16384, 1, false,
     ""},
    {"ZeroSize", {"--output", "p.png", "--size", "0", "one.3ds"}, 1, 0, 0, false, "1 to 16384"},
    {"ZeroHeight", {"--output", "p.png", "--size", "10x0", "one.3ds"}, 1, 0, 0, false,
     "1 to 16384"},
    {"TooLarge", {"--output", "p.png", "--size", "16385", "one.3ds"}, 1, 0, 0, false,
     "1 to 16384"},
    {"HugeNumber", {"--output", "p.png", "--size", "99999999999999999999x5", "one.3ds"}, 1, 0,
     0, false, "1 to 16384"},
    {"SizeEndsInX", {"--output", "p.png", "--size", "12x", "one.3ds"}, 2, 0, 0, false,
     "--size 12x"},
    {"SizeNotANumber", {"--output", "p.png", "--size", "abc", "one.3ds"}, 2, 0, 0, false,
     "--size abc"},
    {"SizeThreeSides", {"--output", "p.png", "--size", "5x5x5", "one.3ds"}, 2, 0, 0, false,
     "Usage:"},
    {"SizeNegative", {"--output", "p.png", "--size=-3", "one.3ds"}, 2, 0, 0, false, "Usage:"},
    {"SizeSpaces", {"--output", "p.png", "--size", " 64", "one.3ds"}, 2, 0, 0, false, "Usage:"},
    {"OutputWithoutValue", {"one.3ds", "--output"}, 2, 0, 0, false, "Usage:"},
    {"OutputEmpty", {"--output=", "one.3ds"}, 2, 0, 0, false, "Usage:"},
    {"UpNeitherYNorZ", {"--up", "q", "--output", "p.png", "one.3ds"}, 2, 0, 0, false, "--up q"},
    {"TwoFiles", {"--output", "p.png", "one.3ds", "one.3ds"}, 2, 0, 0, false, "exactly one"},
    {"NoFile", {"--output", "p.png"}, 2, 0, 0, false, "exactly one"},
    {"SizeWithoutOutput", {"--size", "64", "one.3ds"}, 2, 0, 0, false, "--size needs --output"},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureOptions : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

// Checks that hold for every row come first. Rows that end the program stop after their status and
// usage checks, and only rows that run have their options compared.
TEST_P(PictureOptions, FillTheOptionsOrEndTheProgram) {
    TempFolder folder;
    folder.write("one.3ds", model);
    const PictureCase& c = GetParam();
    Outcome outcome = readArguments(c.arguments);
    const ViewerOptions& options = outcome.line.options;
    EXPECT_EQ(c.exitCode < 0, outcome.line.run) << outcome.err;
    EXPECT_NE(std::string::npos, outcome.err.find(c.errorText)) << outcome.err;
    EXPECT_EQ("", outcome.out);
    if (c.exitCode >= 0) {
        EXPECT_EQ(c.exitCode, outcome.line.exitCode);
        // The usage must appear with status 2 and must be absent with status 1: a size of 0 is
        // answered with the permitted range alone.
        EXPECT_EQ(c.exitCode == 2, outcome.err.find("Usage:") != std::string::npos)
            << outcome.err;
        return;
    }
    EXPECT_EQ("", outcome.err);
    EXPECT_EQ("p.png", options.picturePath);
    EXPECT_EQ(std::vector<std::string>{"one.3ds"}, options.modelPaths);
    EXPECT_EQ(c.width, options.pictureWidth);
    EXPECT_EQ(c.height, options.pictureHeight);
    EXPECT_EQ(c.yUp, options.startYUp);
    EXPECT_TRUE(options.fitToView) << "a picture shows the file as file mode does";
    EXPECT_TRUE(options.model.materialGroups);
    EXPECT_FALSE(options.model.messageBoxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureOptions, ::testing::ValuesIn(pictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommandLineOptions, UpAxisAppliesToTheViewerToo) {
    TempFolder folder;
    folder.write("one.3ds", model);
    EXPECT_TRUE(readArguments({"--up", "y", "one.3ds"}).line.options.startYUp);
    EXPECT_FALSE(readArguments({"one.3ds"}).line.options.startYUp);
    // Without --up each model shows its axis, in the window and in pictures; --up decides.
    EXPECT_TRUE(readArguments({"one.3ds"}).line.options.upFromModel);
    EXPECT_TRUE(readArguments({"--output", "p.png", "one.3ds"}).line.options.upFromModel);
    // Z is also the start without --up, so startYUp cannot tell the two apart. Only upFromModel
    // shows that the axis was given and that the model's own is not to replace it.
    EXPECT_FALSE(readArguments({"--up", "z", "one.3ds"}).line.options.upFromModel);
    EXPECT_FALSE(readArguments({"--up", "z", "--output", "p.png", "one.3ds"}).line.options.upFromModel);
    EXPECT_TRUE(readArguments({"one.3ds"}).line.options.picturePath.empty());
}

// --timeout bounds the one picture of --output FILE as it bounds each of many; it still means
// nothing without a picture.
TEST(CommandLineOptions, TimeoutBoundsTheOnePictureToo) {
    TempFolder folder;
    folder.write("one.3ds", model);
    Outcome given = readArguments({"--output", "p.png", "--timeout", "20", "one.3ds"});
    EXPECT_TRUE(given.line.run) << given.err;
    // The limit is stored in the batch options although this is not a run of many pictures, so
    // code drawing the single picture has to read it from there.
    EXPECT_FALSE(given.line.manyPictures);
    EXPECT_EQ(20, given.line.batch.timeoutSeconds);
    // Without the option the limit is 60 seconds, not unlimited.
    EXPECT_EQ(60, readArguments({"--output", "p.png", "one.3ds"}).line.batch.timeoutSeconds);

    // Zero is refused as a usage error, so it cannot be used to switch the limit off.
    Outcome zero = readArguments({"--output", "p.png", "--timeout", "0", "one.3ds"});
    EXPECT_FALSE(zero.line.run);
    EXPECT_EQ(2, zero.line.exitCode);
    Outcome viewer = readArguments({"--timeout", "20", "one.3ds"});
    EXPECT_FALSE(viewer.line.run);
    EXPECT_EQ(2, viewer.line.exitCode);
    EXPECT_NE(std::string::npos, viewer.err.find("need --output or --sheet")) << viewer.err;
}
