// The main loop and the window procedure: frames, swaps, Esc, F1, closing, minimising, keys.
#include <gtest/gtest.h>

#include "tests/shell/program.h"

using scripted::keyDown;
using scripted::keyUp;

namespace {

// Runs WinMain against a scripted platform and a recording scene, then checks the logs they leave.
// A main loop test writes its settings file first, schedules input with atIdle, and only then
// calls runProgram, which returns once the loop has ended. Idle iterations count from 0, and
// messages scheduled for iteration n arrive before that iteration draws, so they already affect
// frame n. The window procedure tests call windowProc directly with a null window. Both kinds
// share the globals keys and Settings, which are reset before each test. The activate helper puts
// the minimised flag in the high word of wParam, as WM_ACTIVATE carries it.
scripted::Message activate(WORD state, WORD minimised) {
    return scripted::Message{WM_ACTIVATE, WPARAM(state | (uint32_t(minimised) << 16)), 0};
}

}  // namespace

// Esc is acted on after drawing but before swapping. With Esc at iteration 3, iterations 0 to 2
// draw and swap, and iteration 3 only draws, which gives 4 frames and 3 swaps.
TEST(MainLoop, EscDrawsTheFrameButDoesNotPresentItAndEndsWithZero) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(4, standin::record().frames);
    EXPECT_EQ(3, scripted::swapCount());
    EXPECT_EQ(1, standin::record().destroyed);
    // The scene goes while its context is still current, before the teardown starts.
    EXPECT_TRUE(standin::record().contextCurrentAtDestruction);
    // The log was copied when the scene was destroyed, so the absence of this call shows that the
    // context had not yet been released at that moment.
    EXPECT_EQ(-1, findCall(standin::record().callsAtDestruction[0], "wglMakeCurrent(NULL)"));
    // Unregistering the class has to be the last platform call, because a window class can't be
    // unregistered while one of its windows still exists.
    EXPECT_EQ("UnregisterClassA(OpenGL)", scripted::calls().back());
    EXPECT_EQ(0, scripted::cursorDisplayCount());
}

TEST(MainLoop, F1RecreatesEverythingInTheOtherModeWithTheSameModuleAndPixelFormat) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    // A changed depth reaches the display mode, but the pixel format keeps the first one.
    scripted::atIdle(1, [] { Settings.colorBits = 24; });
    // F1 arrives in the same iteration as the changed depth, so the recreation that follows
    // already sees 24 bits.
    scripted::atIdle(1, {keyDown(VK_F1)});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    const auto& windows = scripted::createdWindows();
    ASSERT_EQ(2u, windows.size());
    EXPECT_EQ(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, windows[0].style);
    EXPECT_EQ(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, windows[1].style);
    EXPECT_EQ(windows[0].instance, windows[1].instance);
    EXPECT_NE(nullptr, windows[1].instance);
    EXPECT_EQ(1, countCalls(scripted::calls(), "ChangeDisplaySettingsA(800x600x24, 4)"));
    // The settings file names no depth, so the first window was built with the default of 16. The
    // second window asks for 16 again although Settings now says 24.
    EXPECT_EQ(16, scripted::lastPixelFormat().cColorBits);
    EXPECT_EQ(2, countCalls(scripted::calls(), "SetPixelFormat(1)"));
    EXPECT_EQ(2, standin::record().constructed);
    EXPECT_EQ(2, standin::record().destroyed);
    // No key-up is ever sent here, so a zero means the program cleared the entry itself. If it
    // stayed set, the following iterations would recreate the window again.
    EXPECT_EQ(0, keys[VK_F1]);
    EXPECT_TRUE(Settings.fullscreen);
    // Only the teardown of the full-screen window restores the display mode.
    EXPECT_EQ(1, countCalls(scripted::calls(), "ChangeDisplaySettingsA(NULL, 0)"));
    EXPECT_FALSE(scripted::displayModeChanged());
}

// Each key-down sets the table entry again after the previous recreation cleared it, so a held key
// toggles the mode once per repeat rather than once per press.
TEST(MainLoop, F1HeldWithKeyRepeatRecreatesTheWindowOnConsecutiveIterations) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    // Key repeat: a key-down for each iteration while F1 is held, then its release.
    std::vector<size_t> windowsBefore;
    for (int i = 1; i <= 5; ++i)
        scripted::atIdle(i, [&windowsBefore] { windowsBefore.push_back(scripted::createdWindows().size()); });
    scripted::atIdle(1, {keyDown(VK_F1)});
    scripted::atIdle(2, {keyDown(VK_F1)});
    scripted::atIdle(3, {keyDown(VK_F1)});
    scripted::atIdle(4, {keyUp(VK_F1)});
    scripted::atIdle(5, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    // The count is taken before the iteration acts on F1. Iteration 1 sees 1 window and creates
    // the second, iterations 2 and 3 each add another, and the release at 4 leaves the total at 4.
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4, 4}), windowsBefore);
    EXPECT_EQ(4, standin::record().constructed);
    const auto& windows = scripted::createdWindows();
    ASSERT_EQ(4u, windows.size());
    // The run starts windowed and each recreation flips the mode, so windows 0 and 2 have a frame
    // and windows 1 and 3 are full-screen popups.
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(i % 2 == 1, (windows[i].style & WS_POPUP) != 0) << "window " << i;
}

// Esc doesn't cut the iteration short: F1 is still handled in it, and the loop ends afterwards.
// The second scene is therefore built and destroyed without drawing, and the 3 frames are
// iterations 0 to 2 of the first scene.
TEST(MainLoop, EscAndF1TogetherRecreateTheWindowThenEnd) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(2, {keyDown(VK_ESCAPE), keyDown(VK_F1)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(2u, scripted::createdWindows().size());
    EXPECT_EQ(2, standin::record().constructed);
    EXPECT_EQ(2, standin::record().destroyed);
    EXPECT_EQ(3, standin::record().frames);
    EXPECT_EQ(2, scripted::swapCount());
}

TEST(MainLoop, ClosingTheWindowEndsWithZeroAfterTheTeardown) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(2, {scripted::Message{WM_CLOSE, 0, 0}});
    EXPECT_EQ(0, runProgram());
    // The close arrives ahead of iteration 2's frame and the quit message ends the loop before it
    // is drawn, leaving frames 0 and 1. Esc at the same iteration would have drawn one more.
    EXPECT_EQ(2, standin::record().frames);
    EXPECT_EQ(1, standin::record().destroyed);
    EXPECT_NE(-1, findCall(scripted::calls(), "PostQuitMessage(0)"));
    EXPECT_EQ(nullptr, hWnd);
    EXPECT_EQ(nullptr, hRC);
    EXPECT_EQ(nullptr, hDC);
}

// A quit message posted from elsewhere ends the loop as well. Its wParam becomes the return value
// of WinMain, and the scene is still destroyed on the way out.
TEST(MainLoop, TheExitCodeIsTheQuitMessagesParameter) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(1, {scripted::Message{WM_QUIT, 3, 0}});
    EXPECT_EQ(3, runProgram());
    EXPECT_EQ(1, standin::record().destroyed);
}

// System keys go on to the default procedure, which turns Alt+F4 into a close command. That leads
// to the same quit as closing the window, and neither key leaves a mark in the table.
TEST(MainLoop, AltF4ReachesTheCloseCommandAndSystemKeysAreNotRecorded) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(1, {scripted::Message{WM_SYSKEYDOWN, 'P', 0}});
    scripted::atIdle(2, {scripted::Message{WM_SYSKEYDOWN, VK_F4, 0}});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(0, keys['P']);
    EXPECT_EQ(0, keys[VK_F4]);
    EXPECT_NE(-1, findCall(scripted::calls(), "PostQuitMessage(0)"));
    EXPECT_EQ(2, standin::record().frames);
}

TEST(MainLoop, MinimisingStopsTheFramesButNotTheSwaps) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    // Losing activation alone must not pause drawing; what counts is the minimised word, not the
    // state word.
    scripted::atIdle(1, {activate(WA_INACTIVE, 0)});  // another window: frames go on
    scripted::atIdle(2, {activate(WA_INACTIVE, 1)});  // minimised
    scripted::atIdle(5, {activate(WA_ACTIVE, 0)});
    scripted::atIdle(7, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(5, standin::record().frames);  // iterations 0, 1, 5, 6, 7
    EXPECT_EQ(7, scripted::swapCount());     // iterations 0 to 6
}

// The keys are checked even in iterations that draw nothing. Only iteration 0 draws, yet F1 at 1
// still creates a second window and Esc at 3 still ends the run.
TEST(MainLoop, EscAndF1AreHonouredWhileMinimised) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(1, {activate(WA_INACTIVE, 1), keyDown(VK_F1)});
    // Sent again so that the new window is minimised before it can draw its first frame.
    scripted::atIdle(2, {activate(WA_INACTIVE, 1)});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(2u, scripted::createdWindows().size());
    EXPECT_EQ(1, standin::record().frames);
}

// The loop looks at the table, not at the messages, and all four messages are handled before it
// looks. The entries are clear again by then, so the run goes on until the Esc at iteration 3.
TEST(MainLoop, APressAndReleaseBeforeTheNextIdleIterationHasNoEffect) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(1, {keyDown(VK_ESCAPE), keyUp(VK_ESCAPE), keyDown(VK_F1), keyUp(VK_F1)});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(4, standin::record().frames);
    EXPECT_EQ(1u, scripted::createdWindows().size());
}

TEST(MainLoop, SizeMessagesReachOnlyACompletelyBuiltScene) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    // WM_SIZE carries the width in the low word of lParam and the height in the high word, hence
    // 640x480 in the record.
    scripted::atIdle(1, {scripted::Message{WM_SIZE, 0, LPARAM(640 | (480 << 16))}});
    scripted::atIdle(2, {keyDown(VK_F1)});
    scripted::atIdle(3, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    // Creation, showing and destruction send sizes too, but no scene exists then.
    EXPECT_EQ(std::vector<std::string>{"640x480"}, standin::record().resizes);
}

TEST(MainLoop, TheSceneIsBuiltWithTheContextCurrentAndTheWindowShown) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(0, {keyDown(VK_ESCAPE)});
    runProgram();
    ASSERT_EQ(1, standin::record().constructed);
    // This is a copy of the log from the moment of construction, so whatever it holds happened
    // before the scene was built.
    const std::vector<std::string>& before = standin::record().callsAtConstruction[0];
    int current = findCall(before, "wglMakeCurrent");
    int shown = findCall(before, "ShowWindow(5)");
    int foreground = findCall(before, "SetForegroundWindow");
    int focus = findCall(before, "SetFocus");
    EXPECT_TRUE(current >= 0 && current < shown && shown < foreground && foreground < focus);
    // Setting the focus is the very last call before construction; a platform call added between
    // the two would break this check.
    EXPECT_EQ(int(before.size()) - 1, focus);
    EXPECT_TRUE(standin::record().contextCurrentAtConstruction);
}

TEST(WindowProcedure, KeyAndButtonMessagesSetAndClearTheTable) {
    struct Case {
        UINT down, up;
        WPARAM wParam;
        int entry;
    } cases[] = {
        {WM_KEYDOWN, WM_KEYUP, 'P', 'P'},
        {WM_KEYDOWN, WM_KEYUP, VK_SHIFT, VK_SHIFT},
        {WM_KEYDOWN, WM_KEYUP, 255, 255},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, 0, VK_LBUTTON},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, 0, VK_RBUTTON},
    };
    // Button messages don't carry their key code in wParam, so they must map to a fixed entry.
    // Code 255 is the last valid index of the table.
    for (const Case& c : cases) {
        EXPECT_EQ(0, windowProc(nullptr, c.down, c.wParam, 0));
        EXPECT_EQ(1, keys[c.entry]) << c.entry;
        EXPECT_EQ(0, windowProc(nullptr, c.up, c.wParam, 0));
        EXPECT_EQ(0, keys[c.entry]) << c.entry;
    }
}

TEST(WindowProcedure, KeyCodesOf256OrMoreChangeNothing) {
    unsigned char before[256];
    std::copy(keys, keys + 256, before);
    // These codes would land on a real entry if they were cut down instead of rejected: 256 +
    // VK_ESCAPE is 283, whose low byte is 27, the Esc entry.
    for (WPARAM code : {WPARAM(256), WPARAM(256 + VK_ESCAPE), WPARAM(0x10000 + 'P'), ~WPARAM(0)})
        windowProc(nullptr, WM_KEYDOWN, code, 0);
    EXPECT_TRUE(std::equal(keys, keys + 256, before));
}

TEST(WindowProcedure, ScreenSaverAndMonitorPowerAreSwallowedOtherCommandsAreNot) {
    EXPECT_EQ(0, windowProc(nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0));
    EXPECT_EQ(0, windowProc(nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 0));
    EXPECT_TRUE(scripted::callsStartingWith("DefWindowProcA").empty());
    windowProc(nullptr, WM_SYSCOMMAND, 0xF020, 0);
    windowProc(nullptr, WM_SYSKEYDOWN, 'A', 0);
    // The two swallowed commands are missing from this list, which holds just the later calls in
    // the order they were made.
    EXPECT_EQ((std::vector<std::string>{"DefWindowProcA(0x0112)", "DefWindowProcA(0x0104)"}),
              scripted::callsStartingWith("DefWindowProcA"));
    EXPECT_EQ(0, keys['A']);
}

// A null settings pointer means that no settings file is written, which is different from an empty
// one.
struct QuestionCase {
    const char* settings;
    int answer;
    const char* text;
    const char* caption;
    bool fullscreen;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter, so it must stay in the namespace of QuestionCase.
void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.caption << ", answer " << c.answer;
}

class FullscreenQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(FullscreenQuestion, IsAskedInTheChosenLanguageAndItsAnswerDecidesTheMode) {
    const QuestionCase& c = GetParam();
    TempFolder folder;
    if (c.settings) folder.write("data/init.txt", c.settings);
    scripted::answerBoxes({c.answer});
    scripted::atIdle(0, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    ASSERT_FALSE(scripted::boxes().empty());
    const scripted::Box& box = scripted::boxes()[0];
    EXPECT_EQ(c.text, box.text);
    EXPECT_EQ(c.caption, box.caption);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, box.style);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ(c.fullscreen, Settings.fullscreen);
    // None of the cases sets a size or depth, so full screen shows up as a change to the default
    // 800x600x16. The IDOK case shows that an answer other than IDYES can also lead to full
    // screen.
    EXPECT_EQ(c.fullscreen ? 1 : 0,
              countCalls(scripted::calls(), "ChangeDisplaySettingsA(800x600x16, 4)"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FullscreenQuestion,
    testing::Values(
        QuestionCase{nullptr, IDNO, "Would You Like To Run In Fullscreen Mode?",
                     "Start FullScreen?", false},
        QuestionCase{nullptr, IDYES, "Would You Like To Run In Fullscreen Mode?",
                     "Start FullScreen?", true},
        QuestionCase{"fullscreen = no\nfullscreen = maybe\nlanguage = 1\n", IDNO,
                     "Cela obrazovka?", "Nastavenie obrazovky (pocas behu pomocou F1)", false},
        QuestionCase{"fullscreen = m\nlanguage = 1\n", IDOK, "Cela obrazovka?",
                     "Nastavenie obrazovky (pocas behu pomocou F1)", true}));

TEST(MainLoop, NoQuestionWithoutTheSettingsAskingForIt) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    scripted::atIdle(0, {keyDown(VK_ESCAPE)});
    runProgram();
    EXPECT_TRUE(scripted::boxes().empty());
}
