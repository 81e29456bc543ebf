// Which keys and mouse buttons are down right now, by virtual-key code. SDL forgets its own key
// state when the focused window goes (it sends releases for every held key), and on the next
// focus gives back only the modifiers, so on X11 the server is asked: the keyboard map and the
// pointer's button mask. Elsewhere SDL's own state is all there is.
#include "platform/sdl/held_inputs.h"

#include <SDL_syswm.h>

#include "platform/sdl/translate.h"

// X11's headers define macros (None, Status, ...) that clash with other headers: they go last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace sdlbackend {

namespace {

struct KeySyms {
    int virtualKey;
    KeySym first;
    KeySym second;  // 0 when the key has one
};

const KeySyms namedKeys[] = {
    {VK_ESCAPE, XK_Escape, 0},   {VK_UP, XK_Up, 0},           {VK_DOWN, XK_Down, 0},
    {VK_LEFT, XK_Left, 0},       {VK_RIGHT, XK_Right, 0},     {VK_PRIOR, XK_Prior, 0},
    {VK_NEXT, XK_Next, 0},       {0x24, XK_Home, 0},          {0x23, XK_End, 0},
    {0x2D, XK_Insert, 0},        {0x2E, XK_Delete, 0},        {VK_SHIFT, XK_Shift_L, XK_Shift_R},
    {VK_CONTROL, XK_Control_L, XK_Control_R}, {VK_MENU, XK_Alt_L, XK_Alt_R},
    {0x0D, XK_Return, XK_KP_Enter}, {0x20, XK_space, 0},      {0x09, XK_Tab, 0},
    {0x08, XK_BackSpace, 0},
};

// The keysyms that give the virtual key, as virtualKeyOf maps SDL's keys.
KeySyms keySymsOf(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return {virtualKey, KeySym(XK_a + (virtualKey - 'A')), 0};
    if (virtualKey >= '0' && virtualKey <= '9') return {virtualKey, KeySym(XK_0 + (virtualKey - '0')), 0};
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12) return {virtualKey, KeySym(XK_F1 + (virtualKey - VK_F1)), 0};
    for (const KeySyms& named : namedKeys)
        if (named.virtualKey == virtualKey) return named;
    return {virtualKey, 0, 0};
}

bool keySymDown(Display* display, const char keymap[32], KeySym sym) {
    if (sym == 0) return false;
    KeyCode code = XKeysymToKeycode(display, sym);
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

bool readX11(SDL_Window* window, bool down[256]) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    char keymap[32];
    XQueryKeymap(display, keymap);
    for (int key = 3; key < 256; ++key) {
        KeySyms syms = keySymsOf(key);
        down[key] = keySymDown(display, keymap, syms.first) || keySymDown(display, keymap, syms.second);
    }
    ::Window root, child;
    int rootX, rootY, x, y;
    unsigned buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    down[VK_LBUTTON] = (buttons & Button1Mask) != 0;
    down[VK_RBUTTON] = (buttons & Button3Mask) != 0;
    down[VK_MBUTTON] = (buttons & Button2Mask) != 0;
    return true;
}

void readSdl(bool down[256]) {
    int count = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&count);
    for (int code = 0; code < count; ++code) {
        if (!keyboard[code]) continue;
        SDL_Scancode position = static_cast<SDL_Scancode>(code);
        int key = virtualKeyOf(SDL_GetKeyFromScancode(position), position);
        if (key > 0 && key < 256) down[key] = true;
    }
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    down[VK_LBUTTON] = (buttons & SDL_BUTTON_LMASK) != 0;
    down[VK_RBUTTON] = (buttons & SDL_BUTTON_RMASK) != 0;
    down[VK_MBUTTON] = (buttons & SDL_BUTTON_MMASK) != 0;
}

}  // namespace

void readHeldInputs(SDL_Window* window, bool down[256]) {
    for (int key = 0; key < 256; ++key) down[key] = false;
    if (!readX11(window, down)) readSdl(down);
}

}  // namespace sdlbackend
