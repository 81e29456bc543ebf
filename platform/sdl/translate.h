// The SDL backend's pure translations between SDL's terms and the Windows ones. No SDL state is
// touched here, so these are tested without a display.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/win32.h"

namespace sdlbackend {

// The virtual-key code of a key, or 0 for a key the program has no code for. Letters follow the
// keyboard layout (their upper-case characters), and where the layout gives no Latin letter the
// key's position decides; the digit row always gives the digits.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode position);

// A key message for a press or release: WM_SYSKEYDOWN/UP while Alt is held, for F10 and for
// Alt itself; WM_KEYDOWN/UP otherwise. wParam is the virtual key; lParam holds a repeat count of
// 1, the Alt context bit (29), the previous key state (30) and the transition state (31).
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
KeyMessage keyMessageOf(int virtualKey, bool pressed, bool repeat, Uint16 modifiers);

// Windows-1250 bytes as UTF-8; the five unassigned bytes become U+FFFD.
std::string utf8FromCp1250(const char* text);
// A window title: text that is valid UTF-8 already (a file name, as file systems hold them)
// stays as it is; anything else is read as Windows-1250.
std::string utf8Title(const char* text);

// What ChangeDisplaySettingsA answers for a full-screen request, given the modes the display
// offers. A real depth (8, 15, 16, 24 or 32 bits) is met by whatever depth the display has at
// that size; any other depth, or a size the display lacks, is a bad mode. Fields missing from
// dmFields keep the current mode's values.
struct DisplayModeAnswer {
    LONG result;
    SDL_DisplayMode mode;  // the offered mode to use, when successful
};
DisplayModeAnswer answerDisplayChange(const DEVMODEA& request, DWORD flags,
                                      const std::vector<SDL_DisplayMode>& offered,
                                      const SDL_DisplayMode& current);

// The SDL message box that stands for a MessageBoxA style: its flags and its buttons, first
// button first. Return picks the first button; Escape picks No or OK.
struct BoxButtons {
    Uint32 flags;
    std::vector<SDL_MessageBoxButtonData> buttons;
};
BoxButtons boxButtonsOf(UINT type);
// The answer of a box that cannot be shown: OK, or No for a Yes/No box.
int unattendedAnswerOf(UINT type);

// The red, green and blue sizes asked of SDL for a pixel format's colour bits.
struct ColourSizes {
    int red, green, blue;
};
ColourSizes colourSizesOf(int colorBits);

}  // namespace sdlbackend
