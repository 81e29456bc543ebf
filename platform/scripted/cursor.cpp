// The cursor: a position in screen coordinates and Win32's display counter.
#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace scripted {

// Moves the cursor without a log entry, so the moves a test makes itself do not mix with the
// program's SetCursorPos calls.
void setCursor(int x, int y) { state().cursor = POINT{x, y}; }
POINT cursor() { return state().cursor; }
int cursorDisplayCount() { return state().cursorCount; }

}  // namespace scripted

int WINAPI ShowCursor(BOOL show) {
    log(show ? "ShowCursor(1)" : "ShowCursor(0)");
    // Calls add up: two hides take the counter from 0 to -2, and it needs two shows to return to
    // 0.
    state().cursorCount += show ? 1 : -1;
    return state().cursorCount;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    *point = state().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    log("SetCursorPos(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    state().cursor = POINT{x, y};
    return TRUE;
}
