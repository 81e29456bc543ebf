// The mouse cursor: Win32's display counter and screen coordinates.
#include "platform/sdl/state.h"

using namespace sdlbackend;

// Keeps a show count that each ShowCursor call moves by one, with the cursor visible at zero or
// above; before video is ready the count still moves, while both position calls return FALSE.
int WINAPI ShowCursor(BOOL show) {
    State& s = state();
    s.cursorCount += show ? 1 : -1;
    if (s.videoReady) SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.cursorCount;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (point == nullptr || !state().videoReady) return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    if (!state().videoReady) return FALSE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}
