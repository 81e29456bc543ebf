// Window classes, windows, display modes and the module handle.
#include <cstdio>
#include <string>

#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace {

// The frame a window of the given style adds around its client area.
RECT frameOf(DWORD style) {
    // The RECT holds the thickness of each side, not coordinates. A popup has no frame; for other
    // styles an 800x600 client area becomes a window of 816x639.
    if (style & WS_POPUP) return RECT{0, 0, 0, 0};
    return RECT{8, 31, 8, 8};
}

// Makes a null string loggable. Constructing a std::string from null is undefined.
std::string text(LPCSTR s) { return s ? std::string(s) : std::string("NULL"); }

}  // namespace

namespace scripted {
namespace detail {

// The pointer points into the windows vector, so it holds only until a window is created or
// destroyed.
Window* findWindow(HWND handle) {
    for (Window& w : state().windows)
        if (w.handle == handle) return &w;
    return nullptr;
}

// The current window is the newest one that still exists.
Window* currentWindow() { return state().windows.empty() ? nullptr : &state().windows.back(); }

LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(window);
    // A message for a null, unknown or destroyed window is dropped with the result 0.
    if (!w || !w->procedure) return 0;
    return w->procedure(window, message, wParam, lParam);
}

}  // namespace detail

std::string windowTitle() {
    Window* w = currentWindow();
    return w ? w->title : std::string();
}

}  // namespace scripted

HINSTANCE WINAPI GetModuleHandleA(LPCSTR) { return reinterpret_cast<HINSTANCE>(0x400000); }

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    State& s = state();
    log("RegisterClassExA(" + text(windowClass->lpszClassName) + ")");
    // Recorded before the checks, so lastWindowClass() also shows a registration that was refused.
    s.lastClass = *windowClass;
    if (shouldFail("RegisterClassExA")) return 0;
    for (const WindowClassEntry& c : s.classes)
        if (c.name == windowClass->lpszClassName) return 0;  // already registered
    // The name gets a string of its own for later comparisons, because the record holds only the
    // caller's pointer to it.
    s.classes.push_back(WindowClassEntry{windowClass->lpszClassName, *windowClass});
    // The class count serves as the atom. It is at least 1 here, so it cannot be mistaken for the
    // failure value 0.
    return ATOM(s.classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    State& s = state();
    log("UnregisterClassA(" + text(className) + ")");
    if (shouldFail("UnregisterClassA")) return FALSE;
    for (size_t i = 0; i < s.classes.size(); ++i) {
        if (s.classes[i].name == className) {
            s.classes.erase(s.classes.begin() + long(i));
            return TRUE;
        }
    }
    return FALSE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    // The name is taken as a resource number packed in a pointer and is never read as a string.
    // The same number comes back as the icon handle, so different icons can be told apart.
    uintptr_t id = reinterpret_cast<uintptr_t>(iconName);
    log("LoadIconA(" + std::string(instance ? "module" : "NULL") + ", " + std::to_string(id) + ")");
    return reinterpret_cast<HICON>(id);
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    log("AdjustWindowRectEx");
    // Grows the rectangle outwards by the frame that CreateWindowExA takes off again: {0, 0, 800,
    // 600} becomes {-8, -31, 808, 608}, and a window of that size gets an 800x600 client area.
    RECT frame = frameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND, HMENU, HINSTANCE instance,
                            LPVOID) {
    State& s = state();
    log("CreateWindowExA(" + text(windowName) + ")");
    RECT frame = frameOf(style);
    scripted::CreatedWindow record{exStyle, text(className), text(windowName), style, x, y, width, height,
                         instance,
                         width - int(frame.left + frame.right),
                         height - int(frame.top + frame.bottom)};
    // Kept even if the creation then fails, so createdWindows() lists attempts and not just the
    // windows that exist.
    s.created.push_back(record);
    if (shouldFail("CreateWindowExA")) return nullptr;
    const WindowClassEntry* found = nullptr;
    // At most one class can match, because RegisterClassExA refuses a name already in the list.
    for (const WindowClassEntry& c : s.classes)
        if (c.name == record.className) found = &c;
    if (!found) return nullptr;
    HWND handle = reinterpret_cast<HWND>(uintptr_t(0x10000 + 0x100 * s.nextHandle++));
    // The window must be in the list before WM_SIZE is sent, because sendTo looks up the procedure
    // there. The title starts empty; the name given here is kept only in the creation record.
    s.windows.push_back(Window{handle, found->record.lpfnWndProc, style, record.clientWidth,
                               record.clientHeight, false});
    // Width in the low word and height in the high word: 800x600 gives 0x02580320. It arrives
    // before this function returns, so the program does not have the handle from the return value
    // yet.
    sendTo(handle, WM_SIZE, 0, LPARAM(uint32_t(record.clientWidth) |
                                      (uint32_t(record.clientHeight) << 16)));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    State& s = state();
    log("DestroyWindow");
    if (shouldFail("DestroyWindow")) return FALSE;
    Window* w = findWindow(window);
    if (!w) return FALSE;
    // Sent while the window is still in the list; after the erase, sendTo would drop it.
    sendTo(window, WM_ACTIVATE, WA_INACTIVE, 0);
    if (s.focus == window) s.focus = nullptr;
    for (size_t i = 0; i < s.windows.size(); ++i)
        if (s.windows[i].handle == window) s.windows.erase(s.windows.begin() + long(i));
    // Messages still waiting for the window go with it. Walking from the back keeps an erase from
    // shifting entries not yet visited, and the test before the decrement ends the loop after
    // index 0.
    for (size_t i = s.queue.size(); i-- > 0;)
        if (s.queue[i].hwnd == window) s.queue.erase(s.queue.begin() + long(i));
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    log("ShowWindow(" + std::to_string(showCommand) + ")");
    Window* w = findWindow(window);
    if (!w) return FALSE;
    // Activation and size are sent on every call, whatever the show command, which is only logged.
    sendTo(window, WM_ACTIVATE, WA_ACTIVE, 0);
    sendTo(window, WM_SIZE, 0,
           LPARAM(uint32_t(w->clientWidth) | (uint32_t(w->clientHeight) << 16)));
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    log("SetForegroundWindow");
    return findWindow(window) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND window) {
    log("SetFocus");
    HWND previous = state().focus;
    // An unknown or null handle leaves the focus where it was.
    if (findWindow(window)) state().focus = window;
    return previous;
}

HWND WINAPI GetFocus() { return state().focus; }

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    log("GetClientRect");
    Window* w = findWindow(window);
    if (!w) return FALSE;
    *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    // The parameter hides the helper of the same name, so the helper is called with a leading ::.
    log("SetWindowTextA(" + ::text(text) + ")");
    Window* w = findWindow(window);
    if (!w) return FALSE;
    w->title = ::text(text);
    return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    State& s = state();
    // A null mode asks for the desktop's own mode back. This form always succeeds:
    // setDisplayChangeResult affects only mode requests.
    if (!mode) {
        log("ChangeDisplaySettingsA(NULL, " + std::to_string(flags) + ")");
        s.modeChanged = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    char entry[96];
    std::snprintf(entry, sizeof entry, "ChangeDisplaySettingsA(%ux%ux%u, %u)",
                  unsigned(mode->dmPelsWidth), unsigned(mode->dmPelsHeight),
                  unsigned(mode->dmBitsPerPel), unsigned(flags));
    log(entry);
    s.lastMode = *mode;
    // A refused request leaves the flag alone, so an earlier successful change still counts as
    // active.
    if (s.displayChangeResult == DISP_CHANGE_SUCCESSFUL) s.modeChanged = true;
    return s.displayChangeResult;
}
