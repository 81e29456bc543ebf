// Windows and their class, the display mode, the module handle and the icons.
#include <strings.h>

#include <algorithm>

#include "platform/sdl/state.h"
#include "platform/sdl/translate.h"
#include "resources/icon.h"

namespace sdlbackend {

namespace {

// The platform header defines neither this message nor the size kind below, so they are given
// here.
const UINT WM_DESTROY_MESSAGE = 0x0002;
const WPARAM SIZE_RESTORED_KIND = 0;
// Larger windows than this are refused by X servers or GL drivers; a settings file may ask
// for any size.
const int largestSide = 16384;

// Handles are the addresses of these: fixed, distinct and never null.
char moduleIdentity;
char stockWinLogo;
char programIcon;

// Gives a handle for one number only. applyIcon calls it again to tell the program's icon from
// other handles.
HICON resourceIcon(int id) {
    return id == resources::programIconId ? reinterpret_cast<HICON>(&programIcon) : nullptr;
}

// Class names match without regard to case, but the instance must be the same. Windows keep the
// returned pointer, so an entry must stay at its address while a window uses it.
WindowClass* findClass(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr) return nullptr;
    for (WindowClass& entry : state().classes)
        if (entry.instance == instance && strcasecmp(entry.name.c_str(), name) == 0) return &entry;
    return nullptr;
}

// A negative side becomes 0 and 20000 becomes 16384.
int clampSide(int side) { return std::clamp(side, 0, largestSide); }

// Packs the width into the low 16 bits and the height into the high 16: 800 by 600 gives
// 0x02580320.
LPARAM sizeParam(int width, int height) {
    return static_cast<LPARAM>((static_cast<uint32_t>(height & 0xFFFF) << 16) |
                               static_cast<uint32_t>(width & 0xFFFF));
}

std::vector<SDL_DisplayMode> offeredModes() {
    std::vector<SDL_DisplayMode> modes;
    // A failure gives a negative count, so the loop does not run and the list stays empty.
    // answerDisplayChange then finds no mode of the wanted size.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
    }
    return modes;
}

// The size asked for at creation holds until there is an SDL window. From then on SDL's own size
// counts, as the user or the window manager may have changed it.
void clientSizeOf(const Window& window, int& width, int& height) {
    width = window.clientWidth;
    height = window.clientHeight;
    if (window.sdl != nullptr) SDL_GetWindowSize(window.sdl, &width, &height);
}

// True when the client size differs from the one last reported, which it then becomes.
bool sizeChanged(Window& window, int& width, int& height) {
    clientSizeOf(window, width, height);
    // Until sentSize is set, any size counts as a change, so even a window of 0 by 0 is reported
    // once.
    if (window.sentSize && width == window.sentWidth && height == window.sentHeight) return false;
    // Recorded before the caller sends anything, so a nested reportSize from the window procedure
    // does not repeat the same size.
    window.sentSize = true;
    window.sentWidth = width;
    window.sentHeight = height;
    return true;
}

}  // namespace

// Only the handle is used for the sending: the window procedure may create or destroy windows,
// which moves the entries and leaves the Window pointer stale.
void reportSize(HWND handle) {
    Window* window = findWindow(handle);
    int width, height;
    if (window != nullptr && sizeChanged(*window, width, height))
        sendTo(handle, WM_SIZE, SIZE_RESTORED_KIND, sizeParam(width, height));
}

// Like reportSize, but the message is posted to wait its turn. Both share the last reported size,
// so what one has announced the other does not repeat.
void queueSize(HWND handle) {
    Window* window = findWindow(handle);
    int width, height;
    if (window != nullptr && sizeChanged(*window, width, height))
        postTo(handle, WM_SIZE, SIZE_RESTORED_KIND, sizeParam(width, height));
}

void applyIcon(SDL_Window* window, HICON icon) {
    // Any other icon, such as the stock logo, leaves the SDL window's icon as it is.
    if (icon == nullptr || icon != resourceIcon(resources::programIconId)) return;
    const std::vector<uint8_t>& bytes = resources::iconResource(resources::programIconId);
    resources::IconImage best;
    for (int i = 0; i < resources::iconImageCount(bytes); ++i) {
        resources::IconImage image;
        // Keeps the image with the most bits per pixel. Among equals the first one stays, and
        // images that fail to decode are passed over.
        if (resources::decodeIconImage(bytes, i, image) && image.bitsPerPixel > best.bitsPerPixel)
            best = image;
    }
    if (best.rgba.empty()) return;
    // The surface borrows the pixels in best.rgba, so best must outlive it. A row takes four bytes
    // a pixel: 128 bytes for a width of 32.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        best.rgba.data(), best.width, best.height, 32, best.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(surface);
}

// SDL's desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test catches both
// kinds of full screen.
void leaveFullscreen() {
    for (Window& window : state().windows)
        if (window.sdl != nullptr && (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(window.sdl, 0);
}

}  // namespace sdlbackend

using namespace sdlbackend;

// The name is ignored and the handle is the same on each call, which lets LoadIconA compare
// against it.
HINSTANCE WINAPI GetModuleHandleA(LPCSTR) { return reinterpret_cast<HINSTANCE>(&moduleIdentity); }

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
        return 0;
    // Registering the same name for the same instance twice fails and leaves the first entry
    // unchanged.
    if (findClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) return 0;
    WindowClass entry{windowClass->lpszClassName, windowClass->hInstance,
                      windowClass->lpfnWndProc, windowClass->hIcon, windowClass->hIconSm};
    state().classes.push_back(entry);
    return static_cast<ATOM>(0xC000 + state().classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    WindowClass* entry = findClass(className, instance);
    if (entry == nullptr) return FALSE;
    for (const Window& window : state().windows)
        if (window.windowClass == entry) return FALSE;  // a window of it still exists
    // Compares addresses, so exactly the entry found above goes. The check for windows must come
    // first, since they hold pointers to it.
    state().classes.remove_if([entry](const WindowClass& c) { return &c == entry; });
    return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    // MAKEINTRESOURCEA stores a 16-bit number in the pointer itself, so a larger value is a real
    // string address.
    uintptr_t id = reinterpret_cast<uintptr_t>(iconName);
    if (id > 0xFFFF) return nullptr;  // icons are looked up by number only
    // A null instance asks for the system's stock icons, of which only the logo is known here.
    if (instance == nullptr)
        return iconName == IDI_WINLOGO ? reinterpret_cast<HICON>(&stockWinLogo) : nullptr;
    if (instance != GetModuleHandleA(nullptr)) return nullptr;
    if (resources::iconResource(static_cast<int>(id)).empty()) return nullptr;
    return resourceIcon(static_cast<int>(id));
}

// The window manager draws the frame outside the client area, so the outer size of a window is
// its client size.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect != nullptr; }

// Makes only the record of a window: its SDL window comes later, and the position, parent and menu
// are ignored.
HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int,
                            int width, int height, HWND, HMENU, HINSTANCE instance, LPVOID) {
    if (!videoAvailable()) return nullptr;
    WindowClass* windowClass = findClass(className, instance);
    if (windowClass == nullptr) return nullptr;
    State& s = state();
    Window window{};
    // Handles are even numbers from 0x10000 up, not addresses: id 3 gives 0x10006. They stay valid
    // names when the vector moves its entries.
    window.handle = reinterpret_cast<HWND>(0x10000 + 2 * s.nextWindowId++);
    window.windowClass = windowClass;
    window.procedure = windowClass->procedure;
    window.icon = windowClass->smallIcon != nullptr ? windowClass->smallIcon : windowClass->icon;
    window.title = utf8FromCp1250(windowName);
    window.style = style;
    window.clientWidth = clampSide(width);
    window.clientHeight = clampSide(height);
    // The vector takes a copy, and adding it may move the other windows. The handle returned below
    // is read from the local, so it does not depend on what the procedure does during reportSize.
    s.windows.push_back(window);
    reportSize(window.handle);
    return window.handle;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    if (findWindow(handle) == nullptr) return FALSE;
    State& s = state();
    if (s.focus == handle) {
        // Cleared before the message goes out, so the window procedure already sees no focus on
        // this window.
        s.focus = nullptr;
        sendTo(handle, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    sendTo(handle, WM_DESTROY_MESSAGE, 0, 0);
    // The procedure may have changed the list of windows, so the entry is looked up afresh. If it
    // is gone, a nested DestroyWindow has done the rest.
    Window* window = findWindow(handle);
    if (window == nullptr) return TRUE;
    if (window->sdl != nullptr) SDL_DestroyWindow(window->sdl);
    s.windows.erase(s.windows.begin() + (window - s.windows.data()));
    // Messages still waiting for this window, including those posted while it handled its
    // destruction, must not outlive it.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [handle](const MSG& msg) { return msg.hwnd == handle; }),
                  s.queue.end());
    updateDropEvents();
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
    Window* window = findWindow(handle);
    if (window == nullptr) return FALSE;
    bool wasVisible = window->sdl != nullptr &&
                      (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    // Without an SDL window there is nothing to show or hide, and no activation is sent.
    if (window->sdl == nullptr) return wasVisible;
    // 0 hides the window, and every other command simply shows it.
    if (showCommand == 0) {
        SDL_HideWindow(window->sdl);
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    // Only a change from hidden to shown activates the window. The focus is set before the
    // message, so GetFocus is right inside the procedure, and window is not used after sendTo,
    // which may make it stale.
    if (!wasVisible) {
        state().focus = handle;
        sendTo(handle, WM_ACTIVATE, WA_ACTIVE, 0);
        reportSize(handle);
    }
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr) return FALSE;
    if (window->sdl != nullptr) SDL_RaiseWindow(window->sdl);
    return TRUE;
}

HWND WINAPI SetFocus(HWND handle) {
    // Read before the focus changes, as it is the return value. A null handle is accepted and
    // clears the focus, while an unknown one changes nothing.
    HWND previous = GetFocus();
    if (handle != nullptr && findWindow(handle) == nullptr) return nullptr;
    state().focus = handle;
    return previous;
}

HWND WINAPI GetFocus() {
    HWND focus = state().focus;
    // A stored handle whose window no longer exists reads as no focus.
    return findWindow(focus) != nullptr ? focus : nullptr;
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
    Window* window = findWindow(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    int width, height;
    clientSizeOf(*window, width, height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    Window* window = findWindow(handle);
    if (window == nullptr) return FALSE;
    // Valid UTF-8 is kept here, whereas CreateWindowExA reads its title as Windows-1250 in every
    // case.
    window->title = utf8Title(text);
    if (window->sdl != nullptr) SDL_SetWindowTitle(window->sdl, window->title.c_str());
    return TRUE;
}

// The mode is checked against what the display offers here and taken by the next full-screen
// window when SetPixelFormat makes it.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    State& s = state();
    // A null mode ends the change: later windows no longer take the stored mode, and those in full
    // screen return to windowed.
    if (mode == nullptr) {
        s.displayChange.active = false;
        if (s.videoReady) leaveFullscreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!videoAvailable()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode current;
    // Fields the request leaves out take the desktop's mode, not that of a window now in full
    // screen.
    if (SDL_GetDesktopDisplayMode(0, &current) != 0) return DISP_CHANGE_FAILED;
    DisplayModeAnswer answer = answerDisplayChange(*mode, flags, offeredModes(), current);
    // A refused request leaves an earlier accepted mode in force.
    if (answer.result == DISP_CHANGE_SUCCESSFUL) {
        s.displayChange.active = true;
        s.displayChange.mode = answer.mode;
    }
    return answer.result;
}
