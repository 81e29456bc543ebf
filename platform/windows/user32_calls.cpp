// The two user32 calls that Windows takes otherwise than the system hands them over; each
// adapts its arguments and calls user32's own (looked up in user32.dll, since the Windows
// build links these in place of user32's stubs).
//  - RegisterClassExA: the class record's size is the one a 32-bit program gives (48); a 64-bit
//    Windows takes only its own record's size.
//  - SetWindowTextA: the system's window titles are UTF-8 (platform::titleText makes them so),
//    so they are set as wide text, whatever the code page: straight to the default window
//    procedure's WM_SETTEXT in its wide form, since the window's own procedure is an ANSI
//    one (its class was registered with RegisterClassExA), through which Windows would turn
//    the text into the code page and lose what that cannot hold. The system's procedure leaves
//    WM_SETTEXT to the default one anyway.
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace {

const UINT recordSizeOf32BitPrograms = 48;

typedef ATOM(WINAPI* RegisterClassExACall)(const WNDCLASSEXA*);

RegisterClassExACall user32RegisterClassExA() {
    static RegisterClassExACall call = reinterpret_cast<RegisterClassExACall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "RegisterClassExA")));
    return call;
}

}  // namespace

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != recordSizeOf32BitPrograms)
        return user32RegisterClassExA()(windowClass);
    WNDCLASSEXA record = *windowClass;
    record.cbSize = sizeof record;
    return user32RegisterClassExA()(&record);
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    std::wstring wide = windowsbackend::wideName(text != nullptr ? text : "");
    return BOOL(DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}
