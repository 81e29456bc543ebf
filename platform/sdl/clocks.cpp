// The high-resolution counter and the millisecond clock.
#include "platform/sdl/state.h"

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return frequency->QuadPart != 0;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) return FALSE;
    count->QuadPart = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return TRUE;
}

// Milliseconds, wrapping at 2^32 as the Windows clock does.
DWORD WINAPI timeGetTime() { return static_cast<DWORD>(SDL_GetTicks64()); }
