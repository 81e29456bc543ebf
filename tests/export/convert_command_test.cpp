// vertiko --convert on the command line, and many files converted on the worker pool.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tiny_gltf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "batch/convert_batch.h"
#include "tests/export/gltf_fixtures.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

struct Outcome {
    CommandLine line;
    std::string err;
};

// Takes its own copy of the arguments, since argv points into the strings and wants them writable.
// The program's name goes in front as argv[0]; only the text on err is kept.
Outcome readArguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vertiko");
    std::vector<char*> argv;
    // The pointers are taken after the insertion above, which may move the strings.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Outcome outcome{readCommandLine(int(argv.size()), argv.data(), out, err), ""};
    // Writing left the position at the end of the file, so it goes back to the start before the
    // text is read.
    std::rewind(err);
    outcome.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

// A path that does not exist gives false too, so this can be polled for a file still to come. stat
// follows symbolic links.
bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// One command line and what must come of it. errorText is a piece that err must contain; many and
// yUp are compared only for a case that runs.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;  // -1: it runs
    bool many;
    bool yUp;
    const char* errorText;
};

const CommandCase commandCases[] = {
    {"Binary", {"--convert", "a.glb", "one.3ds"}, -1, false, false, ""},
    {"TextUpperCase", {"--convert=A.GLTF", "--up", "y", "one.3ds"}, -1, false, true, ""},
    {"Folder", {"--convert", "out/", "one.3ds"}, -1, true, false, ""},
    {"Template", {"--convert", "out/{dir}/{name}.gltf", "-j", "2", "one.3ds", "two.3ds"}, -1,
     true, false, ""},
    {"RecursiveToOneName", {"--convert", "out", "--recursive", "one.3ds"}, 2, false, false,
     "a folder or a {name} template"},
    {"NotGltf", {"--convert", "a.obj", "one.3ds"}, 2, false, false, ".glb or .gltf"},
    {"TemplateNotGltf", {"--convert", "{name}.png", "one.3ds", "two.3ds"}, 2, false, false,
     ".glb or .gltf"},
    {"SeveralToOneName", {"--convert", "a.glb", "one.3ds", "two.3ds"}, 2, false, false,
     "a folder or a {name} template"},
    {"DirWithoutName", {"--convert", "out/{dir}.glb", "one.3ds", "two.3ds"}, 2, false, false,
     "needs {name} too"},
    {"NoFile", {"--convert", "a.glb"}, 2, false, false, "no FILE"},
    {"WithOutput", {"--convert", "a.glb", "--output", "p.png", "one.3ds"}, 2, false, false,
     "cannot go with --output"},
    {"WithSize", {"--convert", "a.glb", "--size", "64", "one.3ds"}, 2, false, false,
     "--size, --background"},
    {"TimeoutForOneFile", {"--convert", "a.glb", "--timeout", "5", "one.3ds"}, 2, false, false,
     "need several files"},
    {"Empty", {"--convert=", "one.3ds"}, 2, false, false, "Usage:"},
};

// gtest finds this by the argument's type and names the case in its messages instead of dumping
// the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ConvertCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ConvertCommand, FillsTheRequestOrEndsTheProgram) {
    TempFolder folder;
    // Only one.3ds is written; the cases that also name two.3ds name a file this test does not
    // create.
    folder.write("one.3ds", "MM\x06\x00\x00\x00");
    const CommandCase& c = GetParam();
    Outcome outcome = readArguments(c.arguments);
    // Binary has -1 and must run; NoFile has 2 and must not.
    EXPECT_EQ(c.exitCode < 0, outcome.line.run) << outcome.err;
    EXPECT_NE(std::string::npos, outcome.err.find(c.errorText)) << outcome.err;
    if (c.exitCode >= 0) {
        EXPECT_EQ(c.exitCode, outcome.line.exitCode);
        return;
    }
    // The search above finds an empty errorText in whatever was printed, so silence needs a check
    // of its own.
    EXPECT_EQ("", outcome.err);
    EXPECT_EQ(c.many, outcome.line.manyConversions);
    EXPECT_EQ(c.yUp, outcome.line.options.startYUp);
    EXPECT_FALSE(outcome.line.convertPath.empty());
    // Template ends in two.3ds and must list 2 paths; Binary ends in one.3ds and must list 1.
    EXPECT_EQ(outcome.line.batch.paths.size(), c.arguments.back() == "two.3ds" ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCommand, ::testing::ValuesIn(commandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and each name once in the suite.
                             return std::string(info.param.name);
                         });

// Every fixture converted on two workers, into a folder and after a template; a file that is
// no .3ds file is named with its reason and fails the run, the others are written.
TEST(ConvertBatch, ConvertsEveryFileOnTheWorkers) {
    TempFolder folder;
    folder.makeFolder("models");
    std::vector<gltffixture::Fixture> fixtures = gltffixture::writeFixtures("models");
    // The one bad file among the models: it turns the status into 1 and the failed count into 1.
    folder.write("models/notes.3ds", std::string("just some text"));
    struct Case {
        const char* output;
        const char* extension;
    } cases[] = {{"out/", ".glb"}, {"text/{dir}/{name}.gltf", ".gltf"}};
    // Both rounds read the same models but write under different top folders, so neither meets the
    // other's output.
    for (const Case& c : cases) {
        BatchOptions batch;
        batch.output = c.output;
        batch.paths = {"models"};
        batch.workers = 2;
        FILE* err = std::tmpfile();
        int status = runConvertBatch(batch, false, err);
        std::rewind(err);
        std::string lines = readAll(err);
        std::fclose(err);
        EXPECT_EQ(status, 1) << lines;
        EXPECT_NE(lines.find("\"models/notes.3ds\": not a .3ds file"), std::string::npos) << lines;
        EXPECT_NE(lines.find("files converted: " + std::to_string(fixtures.size()) + ", failed: 1"),
                  std::string::npos)
            << lines;
        // Keeps everything up to the first slash: "out/" stays whole, the template gives "text/".
        // The models lie directly in the folder given, so {dir} is expected to add no folder to
        // the path.
        std::string prefix = std::string(c.output).substr(0, std::string(c.output).find('/') + 1);
        for (const gltffixture::Fixture& fixture : fixtures) {
            std::string path = prefix + fixture.name + c.extension;
            ASSERT_TRUE(isRegularFile(path)) << path;
            tinygltf::Model model;
            tinygltf::TinyGLTF loader;
            std::string error, warning;
            // extension is a char pointer; without the std::string, == would compare addresses
            // rather than text.
            bool loaded = c.extension == std::string(".glb")
                              ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                              : loader.LoadASCIIFromFile(&model, &error, &warning, path);
            EXPECT_TRUE(loaded) << path << ": " << error;
            EXPECT_EQ(int(model.meshes.size()), fixture.meshes) << path;
        }
    }
}

// A model of three objects of 65,535 faces each: a conversion of a few hundredths of a second.
tds::Bytes slowToConvert() {
    tds::Mesh mesh;
    // 182 * 182 gives 33,124 points, within what the 16-bit corner indexes of a .3ds face can
    // reach.
    const int side = 182;
    // The heights run from 0 to 6: row 3, column 4 gives 12 % 7 = 5.
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            mesh.points.push_back({float(column), float(row), float((row * column) % 7)});
    tds::MaterialGroup group{"", {}};
    // A cell spans two rows and two columns, so both loops end one short of side, at 181 cells
    // each way.
    for (int row = 0; row + 1 < side && mesh.faces.size() < 65534; ++row)
        for (int column = 0; column + 1 < side && mesh.faces.size() < 65534; ++column)
            tds::addGridCell(mesh, group, row, column, side);
    std::vector<tds::Mesh> meshes(3, mesh);
    // The three meshes are copies of one; the names part0 to part2 tell them apart.
    for (size_t i = 0; i < meshes.size(); ++i) meshes[i].name = "part" + std::to_string(i);
    return tds::modelFile({}, meshes);
}

// SIGTERM in the middle of a run: the run stops with 143 and says so, and the folder holds
// finished files only, no temporary of a worker that was ended.
TEST(ConvertBatch, AStoppedRunLeavesOnlyFinishedFiles) {
    TempFolder folder;
    folder.makeFolder("models");
    const tds::Bytes model = slowToConvert();
    for (int i = 0; i < 40; ++i) folder.write("models/m" + std::to_string(i) + ".3ds", model);
    // The batch runs in a child process, so that the signal ends that run and not the test
    // program.
    pid_t run = fork();
    if (run == 0) {
        BatchOptions batch;
        batch.output = "out/";
        batch.paths = {"models"};
        batch.workers = 2;
        // A named file, because the parent has to open it after the child has ended.
        FILE* err = std::fopen("err.txt", "w");
        int status = runConvertBatch(batch, false, err);
        std::fclose(err);
        // Leaves without returning into the test body or running the exit handlers inherited from
        // the test program. _exit does not flush stdio, so err is closed first.
        _exit(status);
    }
    // Once the first file is written the run is under way.
    for (int wait = 0; wait < 3000 && !isRegularFile("out/m0.glb") && !isRegularFile("out/m1.glb");
         ++wait)
        usleep(1000);
    // The wait above gives up after 3,000 sleeps of a millisecond; the signal is sent then as
    // well, and the checks below judge the result.
    kill(run, SIGTERM);
    int status = 0;
    // Nothing in err.txt or out is looked at before the child has ended, when it writes no more.
    ASSERT_EQ(run, waitpid(run, &status, 0));
    // The child must exit by itself, not die of the signal; only then does WEXITSTATUS mean
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    // 128 + 15, the number of SIGTERM, as shells report it.
    EXPECT_EQ(143, WEXITSTATUS(status));
    FILE* err = std::fopen("err.txt", "r");
    ASSERT_NE(nullptr, err);
    std::string lines = readAll(err);
    std::fclose(err);
    EXPECT_NE(lines.find("vertiko: stopped (Terminated); "), std::string::npos) << lines;
    EXPECT_NE(lines.find(" not converted"), std::string::npos) << lines;
    DIR* out = opendir("out");
    ASSERT_NE(nullptr, out);
    int finished = 0;
    while (dirent* entry = readdir(out)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        EXPECT_EQ(std::string::npos, name.find(".vertiko-")) << "a temporary left: " << name;
        tinygltf::Model converted;
        tinygltf::TinyGLTF loader;
        std::string error, warning;
        // A half-written file under a final name would pass the name check above but fail to load
        // here.
        EXPECT_TRUE(loader.LoadBinaryFromFile(&converted, &error, &warning, "out/" + name))
            << name << ": " << error;
        ++finished;
    }
    closedir(out);
    // This holds only if the signal comes before the fortieth file is done, so the models must
    // stay slow enough to convert; a smaller or quicker one could let the run finish first.
    EXPECT_LT(finished, 40) << "the run was stopped before its end";
}

}  // namespace
