// What GetQueueStatus reports of a queue: the kind of each message in it (portable, shared by
// the backends that keep their own queue).
#pragma once

#include <deque>

#include "platform/win32.h"

namespace platform {

inline UINT queueKindOf(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return QS_KEY;
    case WM_MOUSEMOVE:
        return QS_MOUSEMOVE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        return QS_MOUSEBUTTON;
    default:
        return QS_POSTMESSAGE;
    }
}

// The status of a queue of messages (and a posted quit), of the kinds asked for: this queue
// keeps no record of what was already seen, so what waits counts as come since the last call.
inline DWORD queueStatusOf(const std::deque<MSG>& queue, bool quitPosted, UINT asked) {
    UINT waiting = quitPosted ? QS_POSTMESSAGE : 0;
    for (const MSG& msg : queue) waiting |= queueKindOf(msg.message);
    waiting &= asked;
    return DWORD(waiting) << 16 | waiting;
}

}  // namespace platform
