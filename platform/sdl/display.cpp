// The display mode: checked against what the display offers, applied by the full-screen window.
#include "platform/sdl/state.h"
#include "platform/sdl/translate.h"

namespace sdlbackend {

namespace {

// Answers mode requests for display 0 from the modes SDL lists and the desktop's current one. An
// accepted mode is only stored in the shared state; no window changes here. A null request drops
// the stored mode and takes full-screen windows back to the desktop.
std::vector<SDL_DisplayMode> offeredModes() {
    std::vector<SDL_DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
    }
    return modes;
}

}  // namespace

void leaveFullscreen() {
    for (Window& window : state().windows)
        if (window.sdl != nullptr && (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(window.sdl, 0);
}

}  // namespace sdlbackend

using namespace sdlbackend;

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    State& s = state();
    // This path doesn't start video: if it never started, there is no full-screen window to undo.
    if (mode == nullptr) {
        s.displayChange.active = false;
        if (s.videoReady) leaveFullscreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!videoAvailable()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode current;
    if (SDL_GetDesktopDisplayMode(0, &current) != 0) return DISP_CHANGE_FAILED;
    DisplayModeAnswer answer = answerDisplayChange(*mode, flags, offeredModes(), current);
    // A refused request leaves a mode accepted earlier in force.
    if (answer.result == DISP_CHANGE_SUCCESSFUL) {
        s.displayChange.active = true;
        s.displayChange.mode = answer.mode;
    }
    return answer.result;
}
