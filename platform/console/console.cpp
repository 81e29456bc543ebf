/*
 * Answers Win32 calls in a process that has no display. Window, device context and GL calls report
 * failure and the message queue reports nothing, so callers take their failure paths; the clocks,
 * the cursor count and the message boxes keep real state or values. MessageBoxA appends to a
 * shared list and answers at once, and takeBoxes hands that list over.
 */
#include "platform/console/console.h"

#include <time.h>

namespace console {

namespace {

std::vector<Box> collected;
// ShowCursor moves this by one and returns the new value: from 0 a hide gives -1, and the next
// show gives 0 again.
int cursorCounter = 0;

int64_t monotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before the multiplication, which would overflow 32 bits
    // from the third second on.
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

std::vector<Box> takeBoxes() {
    std::vector<Box> boxes;
    boxes.swap(collected);
    return boxes;
}

}  // namespace console

// ---- Module ----
HINSTANCE WINAPI GetModuleHandleA(LPCSTR) {
    // Only the address matters: it is non-null and the same on every call.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// ---- Windows and their class: there is no display, so every request fails ----
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA*) { return 0; }
BOOL WINAPI UnregisterClassA(LPCSTR, HINSTANCE) { return FALSE; }
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }
BOOL WINAPI AdjustWindowRectEx(RECT*, DWORD, BOOL, DWORD) { return FALSE; }
HWND WINAPI CreateWindowExA(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                            HINSTANCE, LPVOID) {
    return nullptr;
}
BOOL WINAPI DestroyWindow(HWND) { return FALSE; }
BOOL WINAPI ShowWindow(HWND, int) { return FALSE; }
BOOL WINAPI SetForegroundWindow(HWND) { return FALSE; }
HWND WINAPI SetFocus(HWND) { return nullptr; }
HWND WINAPI GetFocus() { return nullptr; }
BOOL WINAPI GetClientRect(HWND, RECT*) { return FALSE; }
BOOL WINAPI SetWindowTextA(HWND, LPCSTR) { return FALSE; }

// ---- Display mode ----
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    // A null mode asks for the default mode back, which succeeds because no mode was ever changed.
    return mode ? DISP_CHANGE_FAILED : DISP_CHANGE_SUCCESSFUL;
}

// ---- Messages: the queue is always empty ----
BOOL WINAPI PeekMessageA(MSG*, HWND, UINT, UINT, UINT) { return FALSE; }
DWORD WINAPI GetQueueStatus(UINT) { return 0; }
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }
LRESULT WINAPI DispatchMessageA(const MSG*) { return 0; }
void WINAPI PostQuitMessage(int) {}
LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

// ---- Device context, pixel format and GL context ----
HDC WINAPI GetDC(HWND) { return nullptr; }
int WINAPI ReleaseDC(HWND, HDC) { return 0; }
int WINAPI ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 0; }
BOOL WINAPI SetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return FALSE; }
BOOL WINAPI SwapBuffers(HDC) { return FALSE; }
HGLRC WINAPI wglCreateContext(HDC) { return nullptr; }
BOOL WINAPI wglMakeCurrent(HDC, HGLRC) { return FALSE; }
BOOL WINAPI wglDeleteContext(HGLRC) { return FALSE; }

// ---- Cursor ----
int WINAPI ShowCursor(BOOL show) { return show ? ++console::cursorCounter : --console::cursorCounter; }
BOOL WINAPI GetCursorPos(POINT*) { return FALSE; }
BOOL WINAPI SetCursorPos(int, int) { return FALSE; }

// ---- Clocks ----
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    // Must match QueryPerformanceCounter, which counts nanoseconds: ticks divided by this give
    // seconds.
    frequency->QuadPart = 1000000000;
    return TRUE;
}
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart = console::monotonicNanoseconds();
    return TRUE;
}
// The cast keeps the low 32 bits, so the value wraps after about 49.7 days; unsigned differences
// stay right across one wrap.
DWORD WINAPI timeGetTime() { return DWORD(console::monotonicNanoseconds() / 1000000); }

// ---- Message boxes: collected; an OK box answers OK, a Yes/No box No ----
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    console::collected.push_back(
        console::Box{caption ? caption : "", text ? text : "", type});
    // The low four bits hold the button set; masking drops icon and other flags, so 0x24 still
    // counts as MB_YESNO (4).
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}
