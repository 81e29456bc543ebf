// The keyboard's and the mouse buttons' real state, for setting the key table of a window that
// is created or gains the focus.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdlbackend {

// down[k] is true for every virtual key k that is held now (VK_LBUTTON and VK_RBUTTON for the
// mouse buttons). window is any SDL window of the display; it may be null.
void readHeldInputs(SDL_Window* window, bool down[256]);

}  // namespace sdlbackend
