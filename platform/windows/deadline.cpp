// The process's time limit on Windows: a thread of its own waits for the deadline or for its
// end, whichever comes first. When the deadline comes, it writes the message to standard error
// and ends the process with status 1 at once, as the alarm does elsewhere.
#include "platform/deadline.h"

#include <io.h>

#include <cstdio>
#include <mutex>

#include "platform/win32.h"

namespace platform {

namespace {

struct Deadline {
    HANDLE thread = nullptr;
    HANDLE cancelled = nullptr;  // set by endDeadline (or by a later startDeadline)
    DWORD milliseconds = 0;
    std::string message;
};

std::mutex deadlineLock;
Deadline* current = nullptr;

DWORD WINAPI watch(LPVOID argument) {
    Deadline* deadline = static_cast<Deadline*>(argument);
    if (WaitForSingleObject(deadline->cancelled, deadline->milliseconds) != WAIT_TIMEOUT) return 0;
    // Straight to the handle under standard error (the console's, when it was attached after
    // the start): the C library's stream may be held by the thread that ran out of time.
    int descriptor = _fileno(stderr);
    HANDLE error = descriptor >= 0 ? HANDLE(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    if (error == nullptr || error == INVALID_HANDLE_VALUE) error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(error, deadline->message.data(), DWORD(deadline->message.size()), &written,
                  nullptr);
    }
    TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

void stop(Deadline* deadline) {
    SetEvent(deadline->cancelled);
    WaitForSingleObject(deadline->thread, INFINITE);
    CloseHandle(deadline->thread);
    CloseHandle(deadline->cancelled);
    delete deadline;
}

}  // namespace

void startDeadline(unsigned seconds, const std::string& message) {
    std::lock_guard<std::mutex> hold(deadlineLock);
    if (current != nullptr) {
        stop(current);
        current = nullptr;
    }
    if (seconds == 0) return;  // as alarm(0): no deadline
    Deadline* deadline = new Deadline;
    deadline->milliseconds = seconds >= 4000000u ? INFINITE - 1 : DWORD(seconds) * 1000u;
    deadline->message = message;
    deadline->cancelled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (deadline->cancelled == nullptr) {
        delete deadline;
        return;
    }
    deadline->thread = CreateThread(nullptr, 0, watch, deadline, 0, nullptr);
    if (deadline->thread == nullptr) {
        CloseHandle(deadline->cancelled);
        delete deadline;
        return;
    }
    current = deadline;
}

void endDeadline() {
    std::lock_guard<std::mutex> hold(deadlineLock);
    if (current == nullptr) return;
    stop(current);
    current = nullptr;
}

}  // namespace platform
