// The window, its records and styles, the display mode, and every failure of creation and
// teardown with its box.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/shell/program.h"

using scripted::keyDown;

namespace {

// Queues Escape for the first idle pass before starting, because runProgram returns only when the
// whole program has ended. The folder lasts until this function returns, so the settings stay on
// disk for the run, while the scripted records remain for the caller to check.
void runUntilEscape(const std::string& settings) {
    TempFolder folder;
    folder.write("data/init.txt", settings);
    scripted::atIdle(0, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
}

std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const scripted::Box& b : scripted::boxes()) texts.push_back(b.text);
    return texts;
}

// Compares raw bytes instead of fields, so padding and fields that a test does not name count as
// well. Callers first clear the fields they have already checked, in a copy, and pass what is
// left.
bool allBytesZero(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i]) return false;
    return true;
}

}  // namespace

TEST(GlWindow, TheWindowClassRecord) {
    runUntilEscape(windowedSettings);
    const WNDCLASSEXA& c = scripted::lastWindowClass();
    // Twelve fields of four bytes make 48, so this number fits a 32-bit build only; with 8-byte
    // pointers the record is larger.
    EXPECT_EQ(48u, c.cbSize);
    EXPECT_EQ(0x23u, c.style);
    EXPECT_EQ(&windowProc, c.lpfnWndProc);
    EXPECT_EQ(0, c.cbClsExtra);
    EXPECT_EQ(0, c.cbWndExtra);
    EXPECT_EQ(GetModuleHandleA(nullptr), c.hInstance);
    // The handles are compared with the resource ids themselves, which ties hIcon to 32517 and
    // hIconSm to 103. The two log checks at the end add that the first is loaded without a module
    // and the second from the program's own.
    EXPECT_EQ(reinterpret_cast<HICON>(IDI_WINLOGO), c.hIcon);
    EXPECT_EQ(nullptr, c.hCursor);
    EXPECT_EQ(nullptr, c.hbrBackground);
    EXPECT_EQ(nullptr, c.lpszMenuName);
    EXPECT_STREQ("OpenGL", c.lpszClassName);
    EXPECT_EQ(reinterpret_cast<HICON>(103), c.hIconSm);
    EXPECT_NE(-1, findCall(scripted::calls(), "LoadIconA(NULL, 32517)"));
    EXPECT_NE(-1, findCall(scripted::calls(), "LoadIconA(module, 103)"));
}

TEST(GlWindow, TheDisplayModeRecordAndThePixelFormat) {
    runUntilEscape("fullscreen = y\nwidth = 1024\nheight = 768\ncolorbit = 32\n");
    DEVMODEA mode = scripted::lastDisplayMode();
    EXPECT_EQ(148, mode.dmSize);
    EXPECT_EQ(0x1C0000u, mode.dmFields);
    EXPECT_EQ(32u, mode.dmBitsPerPel);
    EXPECT_EQ(1024u, mode.dmPelsWidth);
    EXPECT_EQ(768u, mode.dmPelsHeight);
    // mode is a copy, so clearing it leaves the scripted record alone. With the five checked
    // fields at zero, a stray value in any other field makes the byte check fail.
    mode.dmSize = 0;
    mode.dmFields = mode.dmBitsPerPel = mode.dmPelsWidth = mode.dmPelsHeight = 0;
    EXPECT_TRUE(allBytesZero(&mode, sizeof mode));

    PIXELFORMATDESCRIPTOR pfd = scripted::lastPixelFormat();
    EXPECT_EQ(40, pfd.nSize);
    EXPECT_EQ(1, pfd.nVersion);
    EXPECT_EQ(0x25u, pfd.dwFlags);
    EXPECT_EQ(PFD_TYPE_RGBA, pfd.iPixelType);
    EXPECT_EQ(32, pfd.cColorBits);
    EXPECT_EQ(16, pfd.cDepthBits);
    EXPECT_EQ(PFD_MAIN_PLANE, pfd.iLayerType);
    // iPixelType and iLayerType need no clearing, since PFD_TYPE_RGBA and PFD_MAIN_PLANE are both
    // 0. Any other field checked above has to be cleared here, or allBytesZero fails.
    pfd.nSize = pfd.nVersion = 0;
    pfd.dwFlags = 0;
    pfd.cColorBits = pfd.cDepthBits = 0;
    EXPECT_TRUE(allBytesZero(&pfd, sizeof pfd));
}

TEST(GlWindow, StylesPlacementAndSizeByMode) {
    struct Case {
        const char* settings;
        DWORD style, exStyle;
        // The size passed to the window creation, frame included. Full screen has no frame, so it
        // equals 800 x 600; the window asks for 656 x 519 so that 640 x 480 remain inside.
        int outerWidth, outerHeight;
    } cases[] = {
        {"fullscreen = y\n", 0x86000000u, 0x40000u, 800, 600},
        {"fullscreen = n\nwidth = 640\nheight = 480\n", 0x06CF0000u, 0x40100u, 640 + 16, 480 + 39},
    };
    for (const Case& c : cases) {
        scripted::reset();
        Settings = SettingsRecord();
        runUntilEscape(c.settings);
        ASSERT_EQ(1u, scripted::createdWindows().size());
        const scripted::CreatedWindow& w = scripted::createdWindows()[0];
        EXPECT_EQ(c.style, w.style);
        EXPECT_EQ(c.exStyle, w.exStyle);
        EXPECT_EQ("OpenGL", w.className);
        EXPECT_EQ("Vertiko", w.title);
        EXPECT_EQ(0, w.x);
        EXPECT_EQ(0, w.y);
        EXPECT_EQ(c.outerWidth, w.width);
        EXPECT_EQ(c.outerHeight, w.height);
        EXPECT_EQ(Settings.width, w.clientWidth);
        EXPECT_EQ(Settings.height, w.clientHeight);
    }
}

// One step of the creation that is made to fail. The teardown list holds only the calls that
// differ from step to step; the test adds the ones common to every row around it.
struct CreationFailure {
    const char* call;
    const char* text;
    std::vector<std::string> teardown;  // the calls between the failure and the box
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CreationFailure. It makes a failing case show the name of the call instead of the bytes of the
// record.
void PrintTo(const CreationFailure& c, std::ostream* os) { *os << c.call; }

class CreationFails : public testing::TestWithParam<CreationFailure> {};

// In full screen, so that the display mode has to be back before the box appears.
TEST_P(CreationFails, TearsDownWhatExistsThenShowsItsBox) {
    const CreationFailure& c = GetParam();
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    // The 1 picks the first call of that name. This matters for wglMakeCurrent, which the teardown
    // calls again with NULL: that later call has to succeed, or a second box would appear.
    scripted::failCall(c.call, 1);
    EXPECT_EQ(0, runProgram());
    ASSERT_EQ(1u, scripted::boxes().size());
    const scripted::Box& box = scripted::boxes()[0];
    EXPECT_EQ(c.text, box.text);
    EXPECT_EQ("ERROR", box.caption);
    EXPECT_EQ(MB_ICONEXCLAMATION, box.style);
    EXPECT_EQ(nullptr, box.owner);
    std::vector<std::string> expected = c.teardown;
    // Builds the full sequence around the row's own calls. For GetDC it becomes ShowCursor(1),
    // ChangeDisplaySettingsA(NULL, 0), DestroyWindow, UnregisterClassA(OpenGL),
    // MessageBoxA(ERROR).
    expected.insert(expected.begin(), "ShowCursor(1)");
    expected.insert(expected.begin() + 1, "ChangeDisplaySettingsA(NULL, 0)");
    expected.push_back("UnregisterClassA(OpenGL)");
    expected.push_back("MessageBoxA(ERROR)");
    // callsFrom returns everything up to the end of the log, so a missing step, a changed order
    // and an extra call after the box all fail here.
    EXPECT_EQ(expected, callsFrom("ShowCursor(1)"));
    EXPECT_EQ(0, standin::record().constructed);
    // Zero means that the hiding and the showing of the cursor balance out.
    EXPECT_EQ(0, scripted::cursorDisplayCount());
    EXPECT_EQ(nullptr, hWnd);
    EXPECT_EQ(nullptr, hDC);
    EXPECT_EQ(nullptr, hRC);
}

// Shared by the steps that fail once the device context exists but before there is a rendering
// context, so no wgl call belongs in it.
const std::vector<std::string> releaseWindow = {"ReleaseDC", "DestroyWindow"};

// The rows follow the order of creation, and each lists the undoing of what the earlier steps
// made, newest first. CreateWindowExA has an empty list because only the class exists by then. In
// the PixelFormat text the escape \xE1 ends before the j, which is no hex digit, and so gives a
// single byte.
INSTANTIATE_TEST_SUITE_P(
    EachStep, CreationFails,
    testing::Values(
        CreationFailure{"CreateWindowExA", "Chyba pri tvorbe okna.", {}},
        CreationFailure{"GetDC", "Nejde vytvorit GL Device Context.", {"DestroyWindow"}},
        CreationFailure{"ChoosePixelFormat", "Nejde n\xE1jst PixelFormat.", releaseWindow},
        CreationFailure{"SetPixelFormat", "Nejde nastavit PixelFormat.", releaseWindow},
        CreationFailure{"wglCreateContext", "Nejde vytvorit GL Rendering Context.", releaseWindow},
        CreationFailure{"wglMakeCurrent", "Nejde aktivovat GL Rendering Context.",
                        {"wglMakeCurrent(NULL)", "wglDeleteContext", "ReleaseDC",
                         "DestroyWindow"}}));

TEST(GlWindow, RegisteringTheClassFailsWithItsBoxAndNothingToUndo) {
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    scripted::failCall("RegisterClassExA");
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(std::vector<std::string>{"Chyba pri registracii triedy okna."}, boxTexts());
    EXPECT_EQ(MB_ICONEXCLAMATION, scripted::boxes()[0].style);
    // The prefix matches hiding as well as showing, so the cursor was never touched. Together with
    // the next two checks this fixes the order: the class is registered before the display mode or
    // the cursor changes.
    EXPECT_TRUE(scripted::callsStartingWith("ShowCursor").empty());
    EXPECT_TRUE(scripted::callsStartingWith("ChangeDisplaySettingsA").empty());
    EXPECT_TRUE(scripted::callsStartingWith("UnregisterClassA").empty());
}

// A result of the display mode change other than success, with the text of the box that explains
// it. Results without a text of their own lead to the question alone.
struct DisplayRefusal {
    LONG result;
    const char* ownText;  // null: straight to the question
};

void PrintTo(const DisplayRefusal& c, std::ostream* os) { *os << "result " << c.result; }

class DisplayChangeRefused : public testing::TestWithParam<DisplayRefusal> {};

TEST_P(DisplayChangeRefused, YesGoesOnInAWindowOfTheSameSize) {
    const DisplayRefusal& c = GetParam();
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    scripted::setDisplayChangeResult(c.result);
    // Answers are used up in the order of the boxes, so a result with its own text needs an IDOK
    // in front of the answer to the question.
    scripted::answerBoxes(c.ownText ? std::vector<int>{IDOK, IDYES} : std::vector<int>{IDYES});
    scripted::atIdle(0, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    std::vector<std::string> expected;
    if (c.ownText) expected.push_back(c.ownText);
    expected.push_back("Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?");
    EXPECT_EQ(expected, boxTexts());
    if (c.ownText) {
        EXPECT_EQ("Chyba pri inicializacii grafickeho rezimu", scripted::boxes()[0].caption);
        EXPECT_EQ(MB_ICONERROR, scripted::boxes()[0].style);
    }
    EXPECT_EQ("Chyba", scripted::boxes().back().caption);
    EXPECT_EQ(MB_YESNO | MB_ICONEXCLAMATION, scripted::boxes().back().style);
    // Answering Yes switches the setting itself, and the window is then created by the windowed
    // rules, with the default 800 x 600 as its client area.
    EXPECT_FALSE(Settings.fullscreen);
    ASSERT_EQ(1u, scripted::createdWindows().size());
    EXPECT_EQ(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
              scripted::createdWindows()[0].style);
    EXPECT_EQ(800, scripted::createdWindows()[0].clientWidth);
    EXPECT_EQ(600, scripted::createdWindows()[0].clientHeight);
    EXPECT_EQ(1, standin::record().constructed);
    // The mode was never changed, so the teardown must not restore it.
    EXPECT_TRUE(scripted::callsStartingWith("ChangeDisplaySettingsA(NULL").empty());
}

// No Escape is queued here: after the answer No the program has to end by itself. The window class
// stays registered, and neither a window nor a cursor call appears in the log.
TEST_P(DisplayChangeRefused, NoEndsTheProgramWithoutATeardown) {
    const DisplayRefusal& c = GetParam();
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    scripted::setDisplayChangeResult(c.result);
    scripted::answerBoxes(c.ownText ? std::vector<int>{IDOK, IDNO} : std::vector<int>{IDNO});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ("Program se uzavrie.", scripted::boxes().back().text);
    EXPECT_EQ("ERROR", scripted::boxes().back().caption);
    EXPECT_EQ(MB_ICONERROR, scripted::boxes().back().style);
    EXPECT_TRUE(scripted::callsStartingWith("ShowCursor").empty());
    EXPECT_TRUE(scripted::callsStartingWith("UnregisterClassA").empty());
    EXPECT_TRUE(scripted::createdWindows().empty());
    EXPECT_FALSE(scripted::displayModeChanged());
}

// The last two rows have no text of their own. 7 is not one of the DISP_CHANGE codes, and shows
// that an unknown result counts as a refusal too.
INSTANTIATE_TEST_SUITE_P(
    EachResult, DisplayChangeRefused,
    testing::Values(
        DisplayRefusal{DISP_CHANGE_RESTART,
                       "The computer must be restarted in order for the graphics mode to work."},
        DisplayRefusal{DISP_CHANGE_BADFLAGS, "An invalid set of flags was passed in."},
        DisplayRefusal{DISP_CHANGE_BADMODE, "The graphics mode is not supported."},
        DisplayRefusal{DISP_CHANGE_FAILED, "The display driver failed the specified graphics mode."},
        DisplayRefusal{DISP_CHANGE_NOTUPDATED, nullptr}, DisplayRefusal{7, nullptr}));

TEST(GlWindow, AfterARefusedFullScreenTheNextF1TriesFullScreenAgain) {
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    scripted::setDisplayChangeResult(DISP_CHANGE_BADMODE);
    // Two refusals with two boxes each: the first pair belongs to the start, the second to F1.
    // Since the first Yes left the program windowed, F1 asks for full screen again, and the second
    // Yes leads to the second window.
    scripted::answerBoxes({IDOK, IDYES, IDOK, IDYES});
    scripted::atIdle(1, {keyDown(VK_F1)});
    scripted::atIdle(2, {keyDown(VK_ESCAPE)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(2, countCalls(scripted::calls(), "ChangeDisplaySettingsA(800x600x16, 4)"));
    EXPECT_EQ(2u, scripted::createdWindows().size());
}

TEST(GlWindow, AFailedSceneIsDestroyedThenTheTeardownThenItsBox) {
    TempFolder folder;
    folder.write("data/init.txt", fullscreenSettings);
    // Makes the first construction report failure through sceneError. The object exists all the
    // same, so it must be destroyed, and that has to happen while the rendering context is still
    // there.
    standin::record().failConstruction = 1;
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(1, standin::record().destroyed);
    EXPECT_TRUE(standin::record().contextCurrentAtDestruction);
    EXPECT_EQ(0, standin::record().frames);
    EXPECT_EQ(nullptr, scene);
    EXPECT_EQ(std::vector<std::string>{"Chyba pri vytvarani sceny."}, boxTexts());
    EXPECT_EQ(MB_ICONEXCLAMATION, scripted::boxes()[0].style);
    std::vector<std::string> expected = {"ShowCursor(1)", "ChangeDisplaySettingsA(NULL, 0)",
                                         "wglMakeCurrent(NULL)", "wglDeleteContext", "ReleaseDC",
                                         "DestroyWindow", "UnregisterClassA(OpenGL)",
                                         "MessageBoxA(ERROR)"};
    EXPECT_EQ(expected, callsFrom("ShowCursor(1)"));
}

TEST(GlWindow, AFailedRecreationAfterF1EndsTheProgram) {
    TempFolder folder;
    folder.write("data/init.txt", windowedSettings);
    // The first SetPixelFormat serves the window made at the start; the second belongs to the
    // window made after F1. No Escape is queued, so the failure itself must end the program.
    scripted::failCall("SetPixelFormat", 2);
    scripted::atIdle(1, {keyDown(VK_F1)});
    EXPECT_EQ(0, runProgram());
    EXPECT_EQ(std::vector<std::string>{"Nejde nastavit PixelFormat."}, boxTexts());
    EXPECT_EQ(2, standin::record().frames);
    EXPECT_EQ(1, standin::record().destroyed);
}

struct TeardownFailure {
    const char* call;
    const char* text;
};

void PrintTo(const TeardownFailure& c, std::ostream* os) { *os << c.call; }

class TeardownFails : public testing::TestWithParam<TeardownFailure> {};

// A failed release shows one box and the remaining steps still run. The handles are null
// afterwards even when their own release failed.
TEST_P(TeardownFails, IsReportedAndTheTeardownGoesOn) {
    const TeardownFailure& c = GetParam();
    scripted::failCall(c.call);
    runUntilEscape(windowedSettings);
    ASSERT_EQ(std::vector<std::string>{c.text}, boxTexts());
    EXPECT_EQ("ERROR", scripted::boxes()[0].caption);
    EXPECT_EQ(MB_ICONINFORMATION, scripted::boxes()[0].style);
    // The failing step is looked for as well, since a call is logged whether or not it succeeds.
    // Starting at ShowCursor(1) limits the search to the teardown.
    for (const char* step : {"wglDeleteContext", "ReleaseDC", "DestroyWindow",
                             "UnregisterClassA(OpenGL)"})
        EXPECT_NE(-1, findCall(callsFrom("ShowCursor(1)"), step)) << step;
    EXPECT_EQ(nullptr, hWnd);
    EXPECT_EQ(nullptr, hDC);
    EXPECT_EQ(nullptr, hRC);
    // hInstance is cleared only when unregistering the class fails; in the other rows it keeps its
    // value.
    EXPECT_EQ(std::string(c.call) == "UnregisterClassA", hInstance == nullptr);
}

// The first row names the call with its argument, so that it fails the teardown's
// wglMakeCurrent(NULL) and not the call that makes the context current during creation.
INSTANTIATE_TEST_SUITE_P(
    EachStep, TeardownFails,
    testing::Values(TeardownFailure{"wglMakeCurrent(NULL)", "DC a RC chyba."},
                    TeardownFailure{"wglDeleteContext", "Chyba: Delete Rendering Context."},
                    TeardownFailure{"ReleaseDC", "Chyba: Uvolnenia Device Context."},
                    TeardownFailure{"DestroyWindow", "Chyba: hWnd."},
                    TeardownFailure{"UnregisterClassA", "Nejde odregistrovat okno."}));
