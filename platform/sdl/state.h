// Internal state of the SDL backend, shared by its files.
#pragma once

#include <SDL.h>

#include <deque>
#include <list>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace sdlbackend {

struct WindowClass {
    std::string name;
    HINSTANCE instance;
    WNDPROC procedure;
    HICON icon;
    HICON smallIcon;
};

struct Window {
    HWND handle;
    const WindowClass* windowClass;  // for telling whether a class still has windows
    WNDPROC procedure;
    HICON icon;
    std::string title;  // UTF-8
    DWORD style;
    int clientWidth;
    int clientHeight;
    SDL_Window* sdl;  // made by SetPixelFormat
    // The client size last reported with WM_SIZE.
    bool sentSize;
    int sentWidth;
    int sentHeight;
    bool acceptsFiles;  // DragAcceptFiles was called with TRUE
};

struct Context {
    SDL_GLContext sdl;
    bool swapIntervalSet;
};

// The display mode that ChangeDisplaySettingsA accepted and the next full-screen window uses.
struct DisplayModeChange {
    bool active = false;
    SDL_DisplayMode mode{};
};

struct State {
    bool videoTried = false;
    bool videoReady = false;

    std::list<WindowClass> classes;  // a list: windows point to their class
    std::vector<Window> windows;
    uintptr_t nextWindowId = 1;
    HWND focus = nullptr;

    // Per virtual key: the last key or button message that went out for it was a press; and
    // such a key whose release SDL gave to a window that is gone. SDL reports no release of
    // that key any more, so the real state is asked until the key is seen again.
    bool reportedDown[256] = {};
    bool releaseUnseen[256] = {};

    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;

    std::vector<Context> contexts;
    HGLRC current = nullptr;

    DisplayModeChange displayChange;
    int cursorCount = 0;
};

State& state();

// Starts SDL's video subsystem once. False when there is no real display: SDL's stand-in
// drivers (offscreen, dummy) count as none.
bool videoAvailable();

Window* findWindow(HWND handle);
Window* findWindowBySdl(Uint32 sdlWindowId);
// The window that keyboard input goes to: the focused one, else the newest one.
Window* inputWindow();
LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void postTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts the release of every key and mouse button reported down that is no longer held, to a
// window that is created or gains the focus: a key still down stays down for it.
void releaseInputsNoLongerHeld(const Window& window);

// What a modal loop does on Windows: every queued message (and every SDL event that arrived
// meanwhile) goes to its window procedure now.
void dispatchQueued();

// Device contexts are their window's handle with the low bit set; windows have even handles.
HDC dcOf(HWND window);
HWND windowOf(HDC dc);

// WM_SIZE when the window's client size differs from the one it last reported: sent at once
// (as window creation and showing do on Windows) or queued (for a change the display made).
void reportSize(HWND window);
void queueSize(HWND window);
// Sets the window icon of a new SDL window from an icon handle (a no-op for stock icons).
void applyIcon(SDL_Window* window, HICON icon);
// Undoes a full-screen display mode on every window that uses it.
void leaveFullscreen();

// Drop events come from SDL only while some window accepts files.
void updateDropEvents();
// Collects the names of a drop; at its end, posts WM_DROPFILES to the window it was made on
// when that window accepts files. Frees the event's name.
void translateDropEvent(const SDL_DropEvent& event);

}  // namespace sdlbackend
