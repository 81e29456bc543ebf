// The scripted backend: a headless stand-in for the windowing platform, for tests.
//
// A test tells it what happens (which messages arrive before each idle iteration of the main
// loop, how each message box is answered, which call fails, where the cursor is, what the
// clocks read), runs the system, and then reads the log of calls and boxes. Rendering goes to
// a real headless OpenGL context (platform/headless), sized like the window's client area.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_gl.h"
#include "platform/win32.h"

namespace scripted {

// Forgets everything: script, answers, failures, log, windows, clocks, cursor.
void reset();

// ---- Messages ----
// An idle iteration is a PeekMessageA call that finds the queue empty. Before idle iteration
// `iteration` (0 = the first one) is reported, the messages given here are queued for the
// window that exists then, and the hook (if any) runs.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
void atIdle(int iteration, const std::vector<Message>& messages);
void atIdle(int iteration, std::function<void()> action);
// Queues the message for the current window now (from an action run inside a frame).
void post(const Message& message);
Message keyDown(int virtualKey);
Message keyUp(int virtualKey);
// Mouse messages at client coordinates (x, y), with the MK_ flags of buttons and keys held;
// a wheel turn of `distance` (WHEEL_DELTA a notch, positive away from the user).
Message mouseMove(int x, int y, WPARAM held = 0);
Message mouseButton(UINT message, int x, int y, WPARAM held = 0);
Message mouseWheel(int distance, int x, int y);
// WM_DROPFILES with a new drop of these names; DragQueryFileA reads them, DragFinish ends it.
Message dropFiles(const std::vector<std::string>& paths);
// Drops made by dropFiles that nobody has finished.
int openDrops();
// Number of idle iterations reported so far.
int idleCount();
// When this many idle iterations have passed, WM_CLOSE is queued (a safety net; default 1000).
void setIdleLimit(int iterations);

// Sends a message straight to the current window's procedure, as Win32's SendMessage would.
LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);

// ---- Message boxes ----
struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    int answer;
};
// Answers for the next boxes, in order. Without a queued answer an OK box gets IDOK and a
// Yes/No box IDYES.
void answerBoxes(const std::vector<int>& answers);
const std::vector<Box>& boxes();

// ---- Failures ----
// Makes the named call fail (for example "GetDC", "wglMakeCurrent"): on its n-th call counted
// from 1, or on every call when n is 0. The teardown form of wglMakeCurrent is named
// "wglMakeCurrent(NULL)". A failing call returns its failure value (null, 0, FALSE).
void failCall(const std::string& name, int n = 0);
// Runs the action whenever the named call (named as for failCall, or "MessageBoxA") is made,
// before it does anything: to let time pass inside a call, or to look at the GL state there.
void atCall(const std::string& name, std::function<void()> action);
// The result of ChangeDisplaySettingsA for a full-screen mode request (default successful).
void setDisplayChangeResult(LONG result);

// ---- Log ----
// Every platform call in order, as "Name(arguments)", for example "ShowCursor(0)",
// "ChangeDisplaySettingsA(800x600x16, 4)", "ChangeDisplaySettingsA(NULL, 0)", "SwapBuffers",
// "MessageBoxA(ERROR)", "DragAcceptFiles(1)". Only calls that a test may care about are logged (not the clocks,
// GetCursorPos, PeekMessageA or GetFocus).
const std::vector<std::string>& calls();
// The calls whose name starts with the prefix.
std::vector<std::string> callsStartingWith(const std::string& prefix);

// What the last calls were given.
struct CreatedWindow {
    DWORD exStyle;
    std::string className;
    std::string title;
    DWORD style;
    int x, y, width, height;
    HINSTANCE instance;
    int clientWidth, clientHeight;
};
const WNDCLASSEXA& lastWindowClass();
const DEVMODEA& lastDisplayMode();
const PIXELFORMATDESCRIPTOR& lastPixelFormat();
const std::vector<CreatedWindow>& createdWindows();
bool displayModeChanged();
// The title the current window was last given with SetWindowTextA (empty: none, or no window).
std::string windowTitle();

// ---- Cursor and clocks ----
void setCursor(int x, int y);
POINT cursor();
int cursorDisplayCount();  // ShowCursor's counter: 0 = shown, negative = hidden
void setPerformanceFrequency(int64_t ticksPerSecond);  // 0: the counter is unavailable
void setPerformanceCounter(int64_t ticks);
void advancePerformanceCounter(int64_t ticks);
// From now on each read of the counter moves it on by ticks, as if time passed at every read.
void advanceCounterOnEachRead(int64_t ticks);
void setMilliseconds(DWORD ms);

// ---- Rendering ----
// The frame presented by the last SwapBuffers: RGB bytes, bottom row first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Colour at (x, y), pixels counted from the bottom left.
    unsigned rgbAt(int x, int y) const;  // 0xRRGGBB
};
const Frame& presentedFrame();
int swapCount();
// Reads the current GL context's colour buffer.
Frame readFrame();
// Writes a frame as a binary PPM (for looking at it by eye).
bool saveFrame(const Frame& frame, const std::string& path);

// A GL context of its own, current while the object lives, for tests of drawing code that do
// not need a window.
class GlContext {
public:
    GlContext(int width, int height);
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    bool ok() const { return gl.ok(); }
private:
    headless::PbufferContext gl;
};

}  // namespace scripted
