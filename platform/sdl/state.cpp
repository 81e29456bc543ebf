#include "platform/sdl/state.h"

#include <cstdlib>
#include <cstring>

namespace sdlbackend {

namespace {

bool isStandInDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0;
}

// A process that ends without its teardown (exit from deep inside) still gets its display mode
// and cursor back, as a temporary full-screen mode on Windows does. SDL itself is not shut down:
// that would unload the GL driver before the leak checker can name its allocations.
void restoreAtExit() {
    if (!state().videoReady) return;
    leaveFullscreen();
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace

State& state() {
    static State* instance = new State;
    return *instance;
}

bool videoAvailable() {
    State& s = state();
    if (s.videoTried) return s.videoReady;
    s.videoTried = true;
    // A full-screen window stays when a message box takes the focus, as on Windows; SDL would
    // iconify it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (isStandInDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.videoReady = true;
    updateDropEvents();
    std::atexit(restoreAtExit);
    return true;
}

Window* findWindow(HWND handle) {
    if (handle == nullptr) return nullptr;
    for (Window& window : state().windows)
        if (window.handle == handle) return &window;
    return nullptr;
}

Window* findWindowBySdl(Uint32 sdlWindowId) {
    for (Window& window : state().windows)
        if (window.sdl != nullptr && SDL_GetWindowID(window.sdl) == sdlWindowId) return &window;
    return nullptr;
}

Window* inputWindow() {
    State& s = state();
    Window* focused = findWindow(s.focus);
    if (focused != nullptr) return focused;
    return s.windows.empty() ? nullptr : &s.windows.back();
}

LRESULT sendTo(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->procedure == nullptr) return 0;
    // The procedure may create or destroy windows, so the record is not used after the call.
    WNDPROC procedure = window->procedure;
    return procedure(handle, message, wParam, lParam);
}

void postTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(SDL_GetTicks64());
    state().queue.push_back(msg);
}

HDC dcOf(HWND window) {
    return reinterpret_cast<HDC>(reinterpret_cast<uintptr_t>(window) | 1u);
}

HWND windowOf(HDC dc) {
    uintptr_t value = reinterpret_cast<uintptr_t>(dc);
    if ((value & 1u) == 0) return nullptr;
    return reinterpret_cast<HWND>(value & ~static_cast<uintptr_t>(1u));
}

}  // namespace sdlbackend
