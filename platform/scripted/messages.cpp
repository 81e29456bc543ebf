// The message queue and its script.
#include <cstdio>

#include "platform/drops.h"
#include "platform/queue_kinds.h"
#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace {

// The time and cursor position of the queued MSG stay zero.
void queueFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    state().queue.push_back(m);
}

// Runs the script of the idle iteration about to be reported, once.
void applyIdleScript(int iteration) {
    State& s = state();
    if (s.idleScriptApplied[iteration]) return;
    // PeekMessageA comes back with the same iteration number until the queue is drained, so
    // without this mark the script would be queued again and the iteration would never end.
    s.idleScriptApplied[iteration] = true;
    Window* w = currentWindow();
    HWND target = w ? w->handle : nullptr;
    for (const scripted::Message& m : s.messagesAtIdle[iteration])
        queueFor(target, m.message, m.wParam, m.lParam);
    // Actions run after the scripted messages are queued, so whatever they post lands behind
    // those.
    for (const std::function<void()>& action : s.actionsAtIdle[iteration]) action();
    // From the limit on, each new iteration queues another WM_CLOSE while there is a window, so a
    // program that ignores one is asked again.
    if (iteration >= s.idleLimit && w) queueFor(target, WM_CLOSE, 0, 0);
}

bool takeMessage(MSG* msg) {
    State& s = state();
    if (!s.queue.empty()) {
        *msg = s.queue.front();
        s.queue.pop_front();
        return true;
    }
    // A posted quit waits until the queue is empty and is handed out once, with its exit code in
    // wParam.
    if (s.quitPosted) {
        s.quitPosted = false;
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(s.quitCode);
        return true;
    }
    return false;
}

}  // namespace

namespace scripted {

// Calls for the same iteration add up, in order; one made after that iteration's script has run
// has no effect.
void atIdle(int iteration, const std::vector<Message>& messages) {
    std::vector<Message>& list = detail::state().messagesAtIdle[iteration];
    list.insert(list.end(), messages.begin(), messages.end());
}

void post(const Message& message) {
    Window* w = currentWindow();
    queueFor(w ? w->handle : nullptr, message.message, message.wParam, message.lParam);
}

void atIdle(int iteration, std::function<void()> action) {
    detail::state().actionsAtIdle[iteration].push_back(std::move(action));
}

Message keyDown(int virtualKey) { return Message{WM_KEYDOWN, WPARAM(virtualKey), 1}; }

Message keyUp(int virtualKey) {
    // Win32's lParam for a release: repeat count 1, with bits 30 and 31 set for a key that was
    // down and is going up.
    return Message{WM_KEYUP, WPARAM(virtualKey), LPARAM(0xC0000001u)};
}

namespace {

LPARAM pointParam(int x, int y) {
    // The masks keep a negative coordinate out of the other half: (-1, 2) gives 0x0002FFFF.
    return LPARAM((uint32_t(y & 0xFFFF) << 16) | uint32_t(x & 0xFFFF));
}

}  // namespace

Message mouseMove(int x, int y, WPARAM held) { return Message{WM_MOUSEMOVE, held, pointParam(x, y)}; }

Message mouseButton(UINT message, int x, int y, WPARAM held) {
    return Message{message, held, pointParam(x, y)};
}

// The wheel's message holds screen coordinates; the scripted window stands at the origin.
Message mouseWheel(int distance, int x, int y) {
    // The distance sits in the high word as a signed 16-bit value: -120 becomes 0xFF880000.
    return Message{WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(distance))) << 16, pointParam(x, y)};
}

// The drop is made here, not on delivery, so it counts in openDrops even if the message is never
// queued.
Message dropFiles(const std::vector<std::string>& paths) {
    return Message{WM_DROPFILES, reinterpret_cast<WPARAM>(platform::makeDrop(paths)), 0};
}

int openDrops() { return int(platform::openDropCount()); }

int idleCount() { return detail::state().idleIterations; }

void setIdleLimit(int iterations) { detail::state().idleLimit = iterations; }

LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = currentWindow();
    return w ? sendTo(w->handle, message, wParam, lParam) : 0;
}

}  // namespace scripted

// The filter and remove arguments are ignored, so a message found is always taken off the queue.
// An empty queue first runs the iteration's script; only if that yields nothing is the iteration
// counted and FALSE returned.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
    if (takeMessage(msg)) return TRUE;
    State& s = state();
    applyIdleScript(s.idleIterations);
    if (takeMessage(msg)) return TRUE;
    ++s.idleIterations;
    return FALSE;
}

// What waits now, without taking it or running the next idle iteration's script.
DWORD WINAPI GetQueueStatus(UINT flags) {
    log("GetQueueStatus");
    // Runs before the queue is looked at, so messages an action posts show in the status.
    runCallActions("GetQueueStatus");
    return platform::queueStatusOf(state().queue, state().quitPosted, flags);
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    return sendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Sets a flag rather than queueing a message; a second call before the quit is taken replaces the
// exit code.
void WINAPI PostQuitMessage(int exitCode) {
    log("PostQuitMessage(" + std::to_string(exitCode) + ")");
    state().quitPosted = true;
    state().quitCode = exitCode;
}

// The defaults that matter to the program: Alt+F4 becomes the close command, and the close
// command becomes WM_CLOSE.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "DefWindowProcA(0x%04X)", message);
    log(entry);
    // Each step goes back through sendTo, so the window's procedure sees the close command and
    // then WM_CLOSE and may handle either itself.
    if (message == WM_SYSKEYDOWN && wParam == VK_F4) return sendTo(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
    // still matches SC_CLOSE, 0xF060.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return sendTo(window, WM_CLOSE, 0, 0);
    return 0;
}

void WINAPI DragAcceptFiles(HWND, BOOL accept) {
    log("DragAcceptFiles(" + std::to_string(accept) + ")");
}
