// Files dropped on the window: the drop's names as DragQueryFileA hands them out, the window
// procedure collecting them into droppedPaths, and the window accepting drops.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/shell/program.h"

using scripted::dropFiles;
using scripted::keyDown;

namespace {

// Drops are built by dropFiles, whose message carries the drop's handle in wParam. The tests use
// that handle at three levels: queried directly, passed to windowProc, and delivered to the whole
// program at chosen idle steps. Names collect in droppedPaths, while openDrops counts the drops
// not yet finished and has to return to 0. The window procedure tests expect droppedPaths to be
// empty when they start.
HDROP dropOf(const std::vector<std::string>& names) {
    return reinterpret_cast<HDROP>(dropFiles(names).wParam);
}

}  // namespace

TEST(DragQueryFile, CountLengthsAndNamesCutToTheBuffer) {
    HDROP drop = dropOf({"/models/car.3ds", "", "\xE8\xED"});
    // The index 0xFFFFFFFF asks for the number of names. A null buffer asks for a name's length in
    // bytes without its NUL, so an empty name and an index past the end both give 0.
    EXPECT_EQ(3u, DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0));
    EXPECT_EQ(15u, DragQueryFileA(drop, 0, nullptr, 0));
    EXPECT_EQ(0u, DragQueryFileA(drop, 1, nullptr, 0));
    EXPECT_EQ(2u, DragQueryFileA(drop, 2, nullptr, 0));
    EXPECT_EQ(0u, DragQueryFileA(drop, 3, nullptr, 0)) << "no such file";

    // The size includes the NUL and the returned count does not: size 8 copies the 7 characters of
    // /models and ends them. Size 16 is the exact fit for 15 characters, and size 1 leaves room
    // for the NUL alone.
    struct Case {
        UINT size;
        UINT copied;
        const char* expected;  // what the buffer holds, up to and with its NUL
    } cases[] = {{16, 15, "/models/car.3ds"}, {100, 15, "/models/car.3ds"},
                 {8, 7, "/models"},           {1, 0, ""}};
    for (const Case& c : cases) {
        char buffer[128];
        // The filling makes any byte written beyond the stated size visible in the loop below.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(c.copied, DragQueryFileA(drop, 0, buffer, c.size)) << "size " << c.size;
        EXPECT_STREQ(c.expected, buffer) << "size " << c.size;
        for (size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ('X', buffer[i]) << "byte " << i << " written with size " << c.size;
    }
    char untouched[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(0u, DragQueryFileA(drop, 0, untouched, 0));
    EXPECT_EQ('X', untouched[0]) << "a buffer of size 0 is not written";

    DragFinish(drop);
    EXPECT_EQ(0, scripted::openDrops());
    EXPECT_EQ(0u, DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0)) << "a finished drop is gone";
    EXPECT_EQ(0u, DragQueryFileA(drop, 0, untouched, sizeof untouched));
    EXPECT_EQ('X', untouched[0]);
    DragFinish(drop);  // finishing twice does nothing
    EXPECT_EQ(0u, DragQueryFileA(nullptr, 0xFFFFFFFFu, nullptr, 0));
}

TEST(WindowProcedure, ADropAppendsEveryNameToDroppedPathsAndFinishesTheDrop) {
    // This name has 4302 bytes, far beyond MAX_PATH, so a fixed buffer of that size would cut it.
    const std::string longName = "/" + std::string(300, 'a') + "/" + std::string(4000, 'b');
    const std::vector<std::string> first = {"/home/user/my models/car one.3ds",
                                            "/srv/caf\xC3\xA9/\xE8\xED\xF9.3DS", longName};
    const std::vector<std::string> second = {"-starts with a dash", "relative/folder"};
    EXPECT_EQ(0, windowProc(nullptr, WM_DROPFILES, dropFiles(first).wParam, 0));
    EXPECT_EQ(0, windowProc(nullptr, WM_DROPFILES, dropFiles(second).wParam, 0));
    std::vector<std::string> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, droppedPaths);
    EXPECT_EQ(0, scripted::openDrops()) << "every drop is finished";
    // The message must be dealt with entirely by windowProc and not passed on.
    EXPECT_TRUE(scripted::callsStartingWith("DefWindowProcA").empty());
}

TEST(WindowProcedure, EmptyNamesAndEmptyDropsAddNothing) {
    windowProc(nullptr, WM_DROPFILES, dropFiles({"", "a.3ds", ""}).wParam, 0);
    windowProc(nullptr, WM_DROPFILES, dropFiles({}).wParam, 0);
    EXPECT_EQ(std::vector<std::string>{"a.3ds"}, droppedPaths);
    EXPECT_EQ(0, scripted::openDrops());
}

// F1 at step 1 replaces the window, so the first drop reaches the first window and the second drop
// its successor. Escape at step 3 ends the run after four frames.
TEST(MainLoop, EveryWindowAcceptsFilesAndDropsAreFinishedWhileTheProgramRuns) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(0, {dropFiles({"one file.3ds", "caf\xC3\xA9"})});
    scripted::atIdle(1, {keyDown(VK_F1)});
    scripted::atIdle(2, {dropFiles({"second.3ds"})});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(0, scripted::openDrops());
    EXPECT_EQ(4, standin::record().frames);
    const std::vector<std::string>& calls = scripted::calls();
    EXPECT_EQ(2, countCalls(calls, "DragAcceptFiles(1)"));
    // Each window must accept drops after it is created and before it is shown. The search for the
    // second window starts just past the first one's ShowWindow, so the first window's calls
    // cannot be counted twice.
    for (int from = 0, window = 0; window < 2; ++window) {
        int created = findCall(calls, "CreateWindowExA(Vertiko)", from);
        int accepted = findCall(calls, "DragAcceptFiles(1)", from);
        int shown = findCall(calls, "ShowWindow(5)", from);
        EXPECT_TRUE(created >= 0 && created < accepted && accepted < shown) << "window " << window;
        from = shown + 1;
    }
}

// Keys the demo saw pressed and released are not replayed once a drop turns it into files
// opened by name: an F1 tapped in the demo recreates no window at the first frame of the file.
TEST(MainLoop, KeysTappedInTheDemoDoNotActAfterADropOpensAFile) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    folder.write("car.3ds", "stand-in");
    // Press and release arrive in the same idle step, so the key is already up again when the file
    // opens. Had the tap been acted on later, the log would hold a second CreateWindowExA.
    scripted::atIdle(0, {keyDown(VK_F1), scripted::keyUp(VK_F1)});
    scripted::atIdle(2, {dropFiles({"car.3ds"})});
    scripted::atIdle(4, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(2, standin::record().constructed) << "the demo's scene, then the file's";
    EXPECT_EQ(1, countCalls(scripted::calls(), "CreateWindowExA(Vertiko)"));
}
