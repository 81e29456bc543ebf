// Files dropped on a window: SDL's drop events, collected from the start of a drop to its end,
// become one WM_DROPFILES for a window that accepts files.
#include <map>

#include "platform/drops.h"
#include "platform/sdl/state.h"

namespace sdlbackend {

namespace {

// The names of the drops in progress, by SDL window.
std::map<Uint32, std::vector<std::string>>& dropsInProgress() {
    static std::map<Uint32, std::vector<std::string>> drops;
    return drops;
}

void completeDrop(Uint32 sdlWindowId) {
    std::vector<std::string> names = std::move(dropsInProgress()[sdlWindowId]);
    dropsInProgress().erase(sdlWindowId);
    Window* window = findWindowBySdl(sdlWindowId);
    if (window == nullptr || !window->acceptsFiles || names.empty()) return;
    HDROP drop = platform::makeDrop(std::move(names));
    postTo(window->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

void setDropEvents(int state) {
    SDL_EventState(SDL_DROPBEGIN, state);
    SDL_EventState(SDL_DROPFILE, state);
    SDL_EventState(SDL_DROPCOMPLETE, state);
}

}  // namespace

void updateDropEvents() {
    bool anyAccepts = false;
    for (const Window& window : state().windows) anyAccepts = anyAccepts || window.acceptsFiles;
    setDropEvents(anyAccepts ? SDL_ENABLE : SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);  // dragged text is no file
}

void translateDropEvent(const SDL_DropEvent& event) {
    switch (event.type) {
    case SDL_DROPBEGIN: dropsInProgress()[event.windowID].clear(); break;
    case SDL_DROPFILE:
        if (event.file != nullptr) dropsInProgress()[event.windowID].push_back(event.file);
        break;
    case SDL_DROPCOMPLETE: completeDrop(event.windowID); break;
    default: break;
    }
    SDL_free(event.file);  // the receiver of a drop event owns its name
}

}  // namespace sdlbackend

using namespace sdlbackend;

void WINAPI DragAcceptFiles(HWND handle, BOOL accept) {
    Window* window = findWindow(handle);
    if (window == nullptr) return;
    window->acceptsFiles = accept != FALSE;
    if (state().videoReady) updateDropEvents();
}
