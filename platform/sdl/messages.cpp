// The message queue: posted messages and SDL's events translated into window messages.
#include "platform/queue_kinds.h"
#include "platform/sdl/held_inputs.h"
#include "platform/sdl/state.h"
#include "platform/sdl/translate.h"

namespace sdlbackend {

namespace {

LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

// The window an event belongs to; input without a window goes to the one that has the input.
// Input for a window that is gone is dropped: SDL releases every held key when a focused window
// is destroyed, but such a key may still be down. The window created or focused next learns
// which keys were released from releaseInputsNoLongerHeld.
Window* targetOf(Uint32 sdlWindowId) {
    if (sdlWindowId == 0) return inputWindow();
    return findWindowBySdl(sdlWindowId);
}

// The virtual key of a key or button message, and whether the message presses it.
int inputKeyOf(UINT message, WPARAM wParam, bool& press) {
    press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
            message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) return VK_LBUTTON;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return VK_RBUTTON;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) return VK_MBUTTON;
    return int(wParam & 0xFF);
}

// Posts a key or button message and notes whether it left the key down (only WM_KEYDOWN
// sets a key table entry; an Alt combination does not).
void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool press = false;
    int key = inputKeyOf(message, wParam, press);
    state().reportedDown[key] = press && message != WM_SYSKEYDOWN;
    state().releaseUnseen[key] = false;
    postTo(window, message, wParam, lParam);
}

// A release for a window that is gone: the key may still be down, and SDL says nothing more
// about it until it is pressed again.
void noteDroppedRelease(UINT message, WPARAM wParam) {
    bool press = false;
    int key = inputKeyOf(message, wParam, press);
    if (!press && state().reportedDown[key]) state().releaseUnseen[key] = true;
}

// WM_ACTIVATE's wParam: the activation state, and in the high word whether the window is
// minimised (which it still is when it gains or loses the focus while iconified).
WPARAM activation(WPARAM activeState, bool minimised) {
    return activeState | (minimised ? 1u << 16 : 0u);
}

bool isMinimised(const Window& window) {
    return (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = findWindowBySdl(event.windowID);
    if (window == nullptr) return;
    HWND handle = window->handle;
    State& s = state();
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: postTo(handle, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        s.focus = handle;
        postTo(handle, WM_ACTIVATE, activation(WA_ACTIVE, isMinimised(*window)), 0);
        releaseInputsNoLongerHeld(*window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (s.focus == handle) s.focus = nullptr;
        postTo(handle, WM_ACTIVATE, activation(WA_INACTIVE, isMinimised(*window)), 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        postTo(handle, WM_ACTIVATE, activation(WA_INACTIVE, true), 0);
        window->sentSize = true;
        window->sentWidth = 0;
        window->sentHeight = 0;
        postTo(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        postTo(handle, WM_ACTIVATE, activation(WA_ACTIVE, false), 0);
        queueSize(handle);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: queueSize(handle); break;
    default: break;
    }
}

void translateKeyEvent(const SDL_KeyboardEvent& event) {
    int virtualKey = virtualKeyOf(event.keysym.sym, event.keysym.scancode);
    if (virtualKey == 0) return;
    KeyMessage key = keyMessageOf(virtualKey, event.state == SDL_PRESSED, event.repeat != 0,
                                  event.keysym.mod);
    Window* window = targetOf(event.windowID);
    if (window == nullptr)
        noteDroppedRelease(key.message, key.wParam);
    else
        postInput(window->handle, key.message, key.wParam, key.lParam);
}

WPARAM mouseKeysNow() {
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod modifiers = SDL_GetModState();
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (modifiers & KMOD_SHIFT) flags |= MK_SHIFT;
    if (modifiers & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void translateButtonEvent(const SDL_MouseButtonEvent& event) {
    bool pressed = event.state == SDL_PRESSED;
    UINT message;
    if (event.button == SDL_BUTTON_LEFT)
        message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (event.button == SDL_BUTTON_RIGHT)
        message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else if (event.button == SDL_BUTTON_MIDDLE)
        message = pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    else
        return;
    Window* window = targetOf(event.windowID);
    if (window == nullptr)
        noteDroppedRelease(message, 0);
    else
        postInput(window->handle, message, mouseKeysNow(), pointParam(event.x, event.y));
}

void translateMotionEvent(const SDL_MouseMotionEvent& event) {
    Window* window = targetOf(event.windowID);
    if (window != nullptr)
        postTo(window->handle, WM_MOUSEMOVE, mouseKeysNow(), pointParam(event.x, event.y));
}

// Win32 gives the wheel's message screen coordinates; the distance is in WHEEL_DELTA units.
void translateWheelEvent(const SDL_MouseWheelEvent& event) {
    Window* window = targetOf(event.windowID);
    if (window == nullptr || event.y == 0) return;
    int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    int distance = notches * WHEEL_DELTA;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    WPARAM wParam = (WPARAM(uint16_t(int16_t(distance))) << 16) | mouseKeysNow();
    postTo(window->handle, WM_MOUSEWHEEL, wParam, pointParam(x, y));
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: {  // SIGINT or SIGTERM: the viewer closes as if its window were closed
        Window* window = inputWindow();
        if (window != nullptr) postTo(window->handle, WM_CLOSE, 0, 0);
        break;
    }
    case SDL_WINDOWEVENT: translateWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKeyEvent(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateButtonEvent(event.button); break;
    case SDL_MOUSEMOTION: translateMotionEvent(event.motion); break;
    case SDL_MOUSEWHEEL: translateWheelEvent(event.wheel); break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: translateDropEvent(event.drop); break;
    default: break;
    }
}

bool anyReleaseUnseen() {
    for (bool unseen : state().releaseUnseen)
        if (unseen) return true;
    return false;
}

void pumpEvents() {
    if (!state().videoReady) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
    Window* window = inputWindow();
    if (window != nullptr && anyReleaseUnseen()) releaseInputsNoLongerHeld(*window);
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && msg.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// The release message of a key or button that is reported down.
void postRelease(HWND window, int virtualKey) {
    int x = 0, y = 0;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON)
        SDL_GetMouseState(&x, &y);
    // SDL may still count the button as held: its flag goes from the message.
    if (virtualKey == VK_LBUTTON) {
        postInput(window, WM_LBUTTONUP, mouseKeysNow() & ~WPARAM(MK_LBUTTON), pointParam(x, y));
    } else if (virtualKey == VK_RBUTTON) {
        postInput(window, WM_RBUTTONUP, mouseKeysNow() & ~WPARAM(MK_RBUTTON), pointParam(x, y));
    } else if (virtualKey == VK_MBUTTON) {
        postInput(window, WM_MBUTTONUP, mouseKeysNow() & ~WPARAM(MK_MBUTTON), pointParam(x, y));
    } else {
        KeyMessage key = keyMessageOf(virtualKey, false, false, KMOD_NONE);
        postInput(window, key.message, key.wParam, key.lParam);
    }
}

}  // namespace

void releaseInputsNoLongerHeld(const Window& window) {
    bool held[256];
    readHeldInputs(window.sdl, held);
    for (int key = 1; key < 256; ++key)
        if (state().reportedDown[key] && !held[key]) postRelease(window.handle, key);
}

void dispatchQueued() {
    pumpEvents();
    std::deque<MSG>& queue = state().queue;
    while (!queue.empty()) {
        MSG msg = queue.front();
        queue.pop_front();
        sendTo(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}

}  // namespace sdlbackend

using namespace sdlbackend;

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr) return FALSE;
    pumpEvents();
    State& s = state();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!matches(*it, window, filterMin, filterMax)) continue;
        *msg = *it;
        if (removeMsg & PM_REMOVE) s.queue.erase(it);
        return TRUE;
    }
    MSG quit{};
    quit.message = WM_QUIT;
    if (!s.quitPosted || window != nullptr || !matches(quit, nullptr, filterMin, filterMax))
        return FALSE;
    quit.wParam = static_cast<WPARAM>(s.quitCode);
    quit.time = static_cast<DWORD>(SDL_GetTicks64());
    *msg = quit;
    if (removeMsg & PM_REMOVE) s.quitPosted = false;
    return TRUE;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
    pumpEvents();
    return platform::queueStatusOf(state().queue, state().quitPosted, flags);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    return sendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    state().quitPosted = true;
    state().quitCode = exitCode;
}

// The system's own handling: Alt+F4 becomes the close command, which becomes WM_CLOSE, and an
// unhandled WM_CLOSE destroys the window.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LPARAM altContext = static_cast<LPARAM>(1) << 29;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & altContext)) sendTo(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) sendTo(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
    }
}
