// Internal state of the scripted backend, shared by its files.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_gl.h"
#include "platform/scripted/scripted.h"

namespace scripted {
namespace detail {

struct WindowClassEntry {
    std::string name;
    WNDCLASSEXA record;
};

struct Window {
    HWND handle;
    WNDPROC procedure;
    DWORD style;
    int clientWidth;
    int clientHeight;
    bool pixelFormatSet;
    std::string title = std::string();  // the last SetWindowTextA
};

struct Context {
    HGLRC handle;
    std::unique_ptr<headless::PbufferContext> gl;
};

struct State {
    // Script
    std::map<int, std::vector<Message>> messagesAtIdle;
    std::map<int, std::vector<std::function<void()>>> actionsAtIdle;
    std::map<int, bool> idleScriptApplied;
    std::map<std::string, std::vector<std::function<void()>>> actionsAtCall;
    int idleIterations = 0;
    int idleLimit = 1000;
    std::deque<int> answers;
    std::vector<Box> boxes;

    // Failures
    std::map<std::string, int> failOn;  // call name -> n (0 = every call)
    std::map<std::string, int> callCounts;
    LONG displayChangeResult = DISP_CHANGE_SUCCESSFUL;

    // Log and records
    std::vector<std::string> calls;
    WNDCLASSEXA lastClass{};
    DEVMODEA lastMode{};
    PIXELFORMATDESCRIPTOR lastFormat{};
    std::vector<CreatedWindow> created;
    bool modeChanged = false;

    // Windows and messages
    std::vector<WindowClassEntry> classes;
    std::vector<Window> windows;
    int nextHandle = 1;
    HWND focus = nullptr;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;

    // Context
    std::vector<Context> contexts;
    HGLRC current = nullptr;

    // Cursor and clocks
    POINT cursor{0, 0};
    int cursorCount = 0;
    int64_t frequency = 1000000;
    int64_t counter = 0;
    int64_t counterStep = 0;
    DWORD milliseconds = 0;

    // Presented frames
    Frame presented;
    int swaps = 0;
};

State& state();

// Runs the actions a test gave with atCall for the call.
void runCallActions(const std::string& name);
// Counts a call and tells whether the test asked it to fail this time.
bool shouldFail(const std::string& name);
void log(const std::string& entry);

Window* findWindow(HWND handle);
Window* currentWindow();
// The device context of a window is the window's handle reinterpreted.
HDC dcOf(HWND window);
HWND windowOf(HDC dc);
LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void releaseContexts();

}  // namespace detail
}  // namespace scripted
