// Many pictures in worker processes, with a stand-in renderer that crashes or hangs on some
// files: every other picture is written, each failure is named, and the contact sheet shows
// pictures, names and empty cells.
#include "batch/picture_batch.h"

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/file_options.h"
#include "batch/contact_sheet.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "tests/scene/batch_fixtures.h"
#include "tests/support/temp_folder.h"

// While failingDup2 is set, this program's dup2 fails as the C library's can.
namespace {
bool failingDup2 = false;
}  // namespace

extern "C" int dup2(int from, int to) {
    if (failingDup2) {
        errno = EBADF;
        return -1;
    }
    return reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "dup2"))(from, to);
}

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The real renderer, except for files named *crash.3ds (the worker dies of a segmentation
// fault) and *hang.3ds (it never answers).
bool crashingMaker(const ViewerOptions& options, PictureImage& picture, std::string& fileProblem,
                   std::string& error) {
    const std::string& path = options.modelPaths.at(0);
    if (endsWith(path, "crash.3ds")) {
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
    }
    if (endsWith(path, "hang.3ds"))
        for (;;) pause();
    if (endsWith(path, "stuck.3ds")) {
        // Stuck in the middle of writing: its temporary file, holding its process id, is there.
        std::string temporary = platform::joinPath(platform::folderOf(options.picturePath),
                                                   platform::temporaryPrefixOf(getpid()) + "x");
        std::ofstream(temporary) << getpid();
        for (;;) pause();
    }
    return renderModelPicture(options, picture, fileProblem, error);
}

struct BatchRun {
    int status = -1;
    std::string err;
};

BatchRun runBatch(const BatchOptions& batch, int size) {
    ViewerOptions options = fileOptions({});
    options.pictureWidth = options.pictureHeight = size;
    std::FILE* err = std::tmpfile();
    BatchRun run;
    run.status = batch.sheet.empty() ? runPictureBatch(options, batch, err, crashingMaker)
                                     : runContactSheet(options, batch, err, crashingMaker);
    std::rewind(err);
    run.err = readAll(err);
    std::fclose(err);
    return run;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(PictureBatch, GoesOnPastCrashesHangsAndFilesThatAreNoModels) {
    TempFolder folder;
    tds::Bytes good = orangeSquare();
    // One worker: the crash and the hang come first, and the same slot's next worker draws
    // the rest.
    folder.write("in/a_crash.3ds", good);
    folder.write("in/b_hang.3ds", good);
    folder.write("in/c.3ds", good);
    folder.write("in/d.3ds", good);
    folder.write("in/e_text.3ds", std::string("not a model"));
    folder.write("in/f.3ds", tds::Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    mkfifo("pipe.3ds", 0600);
    BatchOptions batch;
    batch.output = "out/";
    batch.paths = {"in", "pipe.3ds", "missing.3ds"};
    batch.workers = 1;
    batch.timeoutSeconds = 1;
    BatchRun run = runBatch(batch, 64);
    EXPECT_EQ(1, run.status);
    for (const char* written : {"out/c.png", "out/d.png"})
        EXPECT_TRUE(isOrange(readPng(written).at(32, 32))) << written << "\n" << run.err;
    for (const char* missing : {"out/a_crash.png", "out/b_hang.png", "out/e_text.png",
                                "out/f.png", "out/pipe.png", "out/missing.png"})
        EXPECT_NE(0, access(missing, F_OK)) << missing;
    const char* const lines[] = {
        "vertiko: \"in/a_crash.3ds\": its worker crashed (Segmentation fault)\n",
        "vertiko: \"in/b_hang.3ds\": took longer than 1 second\n",
        "vertiko: \"in/e_text.3ds\": not a .3ds file\n",
        "vertiko: \"pipe.3ds\": not a regular file\n",
        "vertiko: \"missing.3ds\": No such file or directory\n",
        // Cut before its faces: read for what it holds, which draws nothing.
        "vertiko: \"in/f.3ds\": nothing to draw\n",
        "vertiko: pictures written: 2, failed: 6, time: "};
    for (const char* line : lines)
        EXPECT_NE(std::string::npos, run.err.find(line)) << line << "\n" << run.err;
}

// Job runners may start a program with SIGCHLD ignored, which reaps its children unseen: a
// crashed worker must still be named as crashed.
TEST(PictureBatch, NamesACrashEvenWhenChildEndsAreIgnored) {
    TempFolder folder;
    folder.write("in/a_crash.3ds", orangeSquare());
    folder.write("in/b.3ds", orangeSquare());
    BatchOptions batch;
    batch.output = "out/";
    batch.paths = {"in"};
    batch.workers = 1;
    signal(SIGCHLD, SIG_IGN);
    BatchRun run = runBatch(batch, 16);
    signal(SIGCHLD, SIG_DFL);
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos,
              run.err.find("\"in/a_crash.3ds\": its worker crashed (Segmentation fault)\n"))
        << run.err;
    EXPECT_TRUE(isOrange(readPng("out/b.png").at(8, 8))) << run.err;
}

// More workers asked for than the limit of open files allows: the run goes on with the
// workers that could be started, says so once, and writes every picture.
TEST(PictureBatch, GoesOnWithTheWorkersThatCanBeStarted) {
    TempFolder folder;
    const int files = 120;
    for (int i = 0; i < files; ++i) folder.write("in/m" + std::to_string(i) + ".3ds", orangeSquare());
    BatchOptions batch;
    batch.output = "out/";
    batch.paths = {"in"};
    batch.workers = 100;
    rlimit before = {};
    getrlimit(RLIMIT_NOFILE, &before);
    rlimit few = before;
    few.rlim_cur = 48;
    setrlimit(RLIMIT_NOFILE, &few);
    BatchRun run = runBatch(batch, 8);
    setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("pictures written: 120, failed: 0")) << run.err;
    size_t told = run.err.find("vertiko: a worker could not be started (Too many open files); "
                               "the run goes on with ");
    EXPECT_NE(std::string::npos, told) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("could not be started", told + 30)) << "said once";
}

// A worker whose messages cannot be sent away draws nothing over the run's own output: its
// picture fails with the reason.
TEST(PictureBatch, AWorkerThatCannotSilenceItsMessagesSaysSo) {
    TempFolder folder;
    folder.write("in/a.3ds", orangeSquare());
    BatchOptions batch;
    batch.output = "out";
    batch.paths = {"in"};
    failingDup2 = true;
    BatchRun run = runBatch(batch, 16);
    failingDup2 = false;
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_NE(std::string::npos,
              run.err.find("vertiko: \"in/a.3ds\": its worker cannot silence its messages: Bad "
                           "file descriptor\n"))
        << run.err;
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    while (dirent* entry = directory ? readdir(directory) : nullptr) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    if (directory) closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// True while the process runs (a zombie has ended).
bool running(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state != "Z";
}

// The process id in the stuck worker's temporary file, once it is there (0 if never).
pid_t stuckWorker(const std::string& folder) {
    for (int tries = 0; tries < 500; ++tries) {
        for (const std::string& name : entriesOf(folder)) {
            pid_t worker = 0;
            if (name.compare(0, 9, ".vertiko-") == 0 &&
                std::ifstream(folder + "/" + name) >> worker && worker > 0)
                return worker;
        }
        usleep(10000);
    }
    return 0;
}

// A run that is told to stop, or whose worker is stuck past its time, leaves only finished
// pictures: the workers are ended and their temporary files removed; a stopped run says what
// it wrote and ends with the signal's status (128 + its number). Workers end with the run,
// even when it is killed.
TEST(PictureBatch, EndsLeavingOnlyFinishedPictures) {
    struct Case {
        int signalNumber;  // 0: the timeout ends the stuck worker
        int status;
        const char* said;
    };
    for (const Case& c : {Case{SIGINT, 130, "vertiko: stopped (Interrupt); 1 file not drawn\n"},
                          Case{SIGTERM, 143, "vertiko: stopped (Terminated); 1 file not drawn\n"},
                          Case{0, 1, "\"in/c_stuck.3ds\": took longer than 2 seconds\n"},
                          Case{SIGKILL, -1, ""}}) {
        TempFolder folder;
        folder.write("in/a.3ds", orangeSquare());
        folder.write("in/b.3ds", orangeSquare());
        folder.write("in/c_stuck.3ds", orangeSquare());
        BatchOptions batch;
        batch.output = "out/";
        batch.paths = {"in"};
        // One worker: the stuck file, last, is given to it once the others are answered.
        batch.workers = 1;
        batch.timeoutSeconds = c.signalNumber ? 60 : 2;
        ViewerOptions options = fileOptions({});
        options.pictureWidth = options.pictureHeight = 16;
        std::FILE* err = std::tmpfile();
        pid_t run = fork();
        if (run == 0) _exit(runPictureBatch(options, batch, err, crashingMaker));
        pid_t worker = stuckWorker("out");
        ASSERT_GT(worker, 0) << "the stuck worker's temporary file";
        if (c.signalNumber) kill(run, c.signalNumber);
        int status = 0;
        ASSERT_EQ(run, waitpid(run, &status, 0));
        EXPECT_EQ(c.status, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << c.said;
        std::rewind(err);
        std::string said = readAll(err);
        std::fclose(err);
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        if (c.signalNumber != SIGKILL) {
            EXPECT_NE(std::string::npos, said.find("pictures written: 2, failed: ")) << said;
            EXPECT_EQ(entriesOf("out"), std::vector<std::string>({"a.png", "b.png"}));
        }
        for (int tries = 0; tries < 300 && running(worker); ++tries) usleep(10000);
        EXPECT_FALSE(running(worker)) << "the worker of a run stopped by " << c.signalNumber;
    }
}

TEST(PictureBatch, ReplacesAnExistingPictureByRenamingANewOneOverIt) {
    TempFolder folder;
    folder.write("in/a.3ds", orangeSquare());
    folder.write("in/b.3ds", orangeSquare());
    // An older picture: it begins as every PNG file does.
    const std::string oldPicture = std::string("\x89PNG\r\n\x1A\n", 8) + "old picture";
    folder.write("out/a.png", oldPicture);
    // A second name of the old file keeps its old content: the new picture is another file.
    ASSERT_EQ(0, link("out/a.png", "old.png"));
    folder.makeFolder("out/b.png");
    BatchOptions batch;
    batch.output = "out";
    batch.paths = {"in"};
    BatchRun run = runBatch(batch, 32);
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_TRUE(isOrange(readPng("out/a.png").at(16, 16))) << run.err;
    EXPECT_EQ(oldPicture, contentOf("old.png"));
    EXPECT_NE(std::string::npos, run.err.find("\"in/b.3ds\": cannot write \"out/b.png\": "))
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find("not a regular file")) << run.err;
}

// The sheet of three files in two columns of 128 x 128 cells: a picture, a cut name, an empty
// cell with its reason.
class ContactSheetPixels : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("in/a_very_long_name.3ds", orangeSquare());
        folder.write("in/good.3ds", orangeSquare());
        folder.write("in/text.3ds", std::string("not a model"));
        BatchOptions batch;
        batch.sheet = "sheet.png";
        batch.paths = {"in"};
        batch.columns = 2;
        run = runBatch(batch, cell);
        sheet = readPng("sheet.png");
        layout = sheetLayout(3, 2, cell, cell);
    }

    // The glyph cell of a name's character `index`, under the picture of `file`: its pixels.
    std::vector<unsigned> glyphAt(size_t file, size_t characters, size_t index) const {
        int width = int(characters - 1) * sheetGlyphAdvance + sheetGlyphSide;
        int x = layout.pictureX(file) + (cell - width) / 2 + int(index) * sheetGlyphAdvance;
        int y = layout.pictureY(file) + cell + (sheetLabelHeight - sheetGlyphSide) / 2;
        std::vector<unsigned> pixels;
        // The advance is narrower than the glyph: only the columns no neighbour reaches.
        for (int row = 0; row < sheetGlyphSide; ++row)
            for (int column = sheetGlyphSide - sheetGlyphAdvance; column < sheetGlyphAdvance;
                 ++column)
                pixels.push_back(sheet.at(x + column, y + row));
        return pixels;
    }

    static bool anyLit(const std::vector<unsigned>& pixels) {
        for (unsigned pixel : pixels)
            if (pixel != 0x202020u) return true;
        return false;
    }

    static const int cell = 128;
    TempFolder folder;
    BatchRun run;
    Png sheet;
    SheetLayout layout;
};

TEST_F(ContactSheetPixels, ShowsEachFilesPictureInItsCell) {
    EXPECT_EQ(1, run.status) << run.err;
    ASSERT_EQ(layout.width, sheet.width);
    ASSERT_EQ(layout.height, sheet.height);
    for (size_t file : {0u, 1u}) {
        unsigned centre =
            sheet.at(layout.pictureX(file) + cell / 2, layout.pictureY(file) + cell / 2);
        EXPECT_TRUE(isOrange(centre)) << std::hex << centre;
    }
    EXPECT_EQ(0x202020u, sheet.at(1, 1)) << "the gap around the cells";
    EXPECT_NE(std::string::npos, run.err.find("vertiko: \"in/text.3ds\": not a .3ds file\n"))
        << run.err;
}

TEST_F(ContactSheetPixels, NamesEachCellInTheOverlaysGlyphsCutWithDots) {
    // "good.3ds" fits (8 glyphs); "a_very_long_name.3ds" is cut to "a_very_l...".
    std::vector<unsigned> dot = glyphAt(1, 8, 4);
    EXPECT_TRUE(anyLit(dot));
    EXPECT_NE(dot, glyphAt(1, 8, 0)) << "'g' and '.' differ";
    EXPECT_NE(dot, glyphAt(1, 8, 5)) << "'3' and '.' differ";
    EXPECT_EQ(glyphAt(1, 8, 2), glyphAt(1, 8, 1)) << "the two o's are the same glyph";
    for (size_t index : {8u, 9u, 10u}) EXPECT_EQ(dot, glyphAt(0, 11, index)) << index;
    EXPECT_NE(dot, glyphAt(0, 11, 7)) << "'l' before the dots";
    EXPECT_EQ(glyphAt(0, 11, 1), glyphAt(0, 11, 6)) << "both underscores";
}

TEST_F(ContactSheetPixels, LeavesAFailedFilesCellEmptyWithTheReason) {
    int x = layout.pictureX(2), y = layout.pictureY(2);
    int textTop = y + (cell - sheetGlyphSide) / 2;
    bool reasonShown = false;
    for (int row = y; row < y + cell; ++row) {
        for (int column = x; column < x + cell; ++column) {
            unsigned pixel = sheet.at(column, row);
            bool inText = row >= textTop && row < textTop + sheetGlyphSide;
            if (!inText) {
                ASSERT_EQ(0x202020u, pixel) << column << ", " << row;
            }
            if (inText && pixel != 0x202020u) reasonShown = true;
        }
    }
    EXPECT_TRUE(reasonShown);
}

}  // namespace

namespace {

// The sheet's size in 64 bits, however many files and however large their cells: a sheet that
// cannot be drawn is known before any work, never by a size wrapped around.
TEST(SheetLayoutSize, IsExactForAnyNumberOfFilesAndRefusedPastTheLargest) {
    struct Case {
        size_t files;
        int columns, cell;
        int64_t width, height;
        bool fits;
    };
    for (const Case& c : {Case{3, 2, 128, 4 + 2 * 132, 4 + 2 * 152, true},
                          Case{9, 0, 16, 4 + 3 * 20, 4 + 3 * 40, true},
                          Case{131000, 1, 16384, 4 + 16388, 4 + 131000LL * 16408, false},
                          Case{131000, 131000, 16384, 4 + 131000LL * 16388, 4 + 16408, false},
                          Case{100, 10, 1600, 4 + 10 * 1604, 4 + 10 * 1624, true},
                          Case{100, 10, 1700, 4 + 10 * 1704, 4 + 10 * 1724, false}}) {
        SheetLayout layout = sheetLayout(c.files, c.columns, c.cell, c.cell);
        EXPECT_EQ(c.width, layout.width) << c.files << " files in " << c.columns;
        EXPECT_EQ(c.height, layout.height) << c.files << " files in " << c.columns;
        EXPECT_EQ(c.fits, layout.fits()) << c.files << " files in " << c.columns;
    }
}

}  // namespace
