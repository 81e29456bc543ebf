/*
 * Converts keys, window titles, display requests, message-box styles and colour depths between
 * SDL's terms and the Windows ones, with results that depend on the arguments alone. Key input
 * takes two steps: a keycode and scancode become a virtual key, which then goes into a message
 * together with the modifiers. The file-local helpers are range checks and a table that return 0
 * for no match, so the callers can try them in turn.
 */
#include "platform/sdl/translate.h"

#include "platform/cp1250.h"
#include "platform/shown_text.h"

namespace sdlbackend {

namespace {

// Virtual keys the program has no name for in its contract.
const int VK_TAB = 0x09;
const int VK_RETURN = 0x0D;
const int VK_END = 0x23;
const int VK_INSERT = 0x2D;
const int VK_DELETE = 0x2E;

struct KeyPair {
    SDL_Keycode key;
    int virtualKey;
};

// Left and right modifiers share one code, as do both Enter keys. Function keys without a name of
// their own are offsets from VK_F1, whose codes run on: F7 is 0x70 + 6 = 0x76.
const KeyPair namedKeys[] = {
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_F1, VK_F1},        {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},     {SDLK_F4, VK_F4},        {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},     {SDLK_F7, VK_F1 + 6},    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},     {SDLK_F10, VK_F10},      {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},   {SDLK_UP, VK_UP},        {SDLK_DOWN, VK_DOWN},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},  {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_HOME, VK_HOME},    {SDLK_END, VK_END},
    {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE}, {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},  {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_SPACE, VK_SPACE}, {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},
};

int letterOf(SDL_Keycode key) {
    return key >= SDLK_a && key <= SDLK_z ? 'A' + (key - SDLK_a) : 0;
}

int letterAt(SDL_Scancode position) {
    if (position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z)
        return 'A' + (position - SDL_SCANCODE_A);
    return 0;
}

// The keypad's digits, whatever Num Lock says.
int keypadDigitAt(SDL_Scancode position) {
    // SDL numbers the keypad 1 to 9 and then 0, so zero needs its own test. KP_5 gives 0x61 + 4 =
    // 0x65.
    if (position >= SDL_SCANCODE_KP_1 && position <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD1 + (position - SDL_SCANCODE_KP_1);
    return position == SDL_SCANCODE_KP_0 ? VK_NUMPAD0 : 0;
}

int digitAt(SDL_Scancode position) {
    if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_9)
        return '1' + (position - SDL_SCANCODE_1);
    return position == SDL_SCANCODE_0 ? '0' : 0;
}

bool isRealDepth(DWORD bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Keeps the text pointer without copying it, so the text must outlive the box; the callers pass
// string literals.
SDL_MessageBoxButtonData button(Uint32 flags, int answer, const char* text) {
    SDL_MessageBoxButtonData data;
    data.flags = flags;
    data.buttonid = answer;
    data.text = text;
    return data;
}

}  // namespace

// The order of the lookups matters: digit positions come first because AZERTY's unshifted digit
// row yields other characters. A Cyrillic keycode 0x444 at SDL_SCANCODE_A falls through to the
// last step and gives 'A'. Unnamed ASCII punctuation and unnamed keys without a character give 0.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode position) {
    // The digit row gives the digits' codes in every layout, shifted or not (AZERTY too).
    int digit = digitAt(position);
    if (digit != 0) return digit;
    int keypadDigit = keypadDigitAt(position);
    if (keypadDigit != 0) return keypadDigit;
    for (const KeyPair& pair : namedKeys)
        if (pair.key == key) return pair.virtualKey;
    int letter = letterOf(key);
    if (letter != 0) return letter;
    // A layout whose key gives no Latin letter (Cyrillic, Greek, ...): the key's position
    // names it.
    return key >= 0x80 && (key & SDLK_SCANCODE_MASK) == 0 ? letterAt(position) : 0;
}

KeyMessage keyMessageOf(int virtualKey, bool pressed, bool repeat, Uint16 modifiers) {
    bool altHeld = (modifiers & KMOD_ALT) != 0;
    // Alt itself is tested by key as well, because the modifiers may no longer include it when its
    // release arrives.
    bool system = altHeld || virtualKey == VK_F10 || virtualKey == VK_MENU;
    KeyMessage out;
    if (pressed)
        out.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        out.message = system ? WM_SYSKEYUP : WM_KEYUP;
    out.wParam = static_cast<WPARAM>(virtualKey);
    // Built unsigned so that bit 31 can be set without signed overflow. A plain release gives
    // 0xC0000001, an auto-repeated press 0x40000001.
    uint32_t bits = 1;
    if (altHeld) bits |= 1u << 29;
    if (repeat || !pressed) bits |= 1u << 30;
    if (!pressed) bits |= 1u << 31;
    out.lParam = static_cast<LPARAM>(bits);
    return out;
}

std::string utf8FromCp1250(const char* text) {
    return text == nullptr ? std::string() : platform::utf8FromCp1250(text);
}

namespace {

// Steps over whole sequences until the NUL; empty text counts as valid.
bool isUtf8(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int length = platform::utf8SequenceLength(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

}  // namespace

std::string utf8Title(const char* text) {
    if (text == nullptr) return std::string();
    // One invalid sequence makes the whole title Windows-1250; the two encodings are not mixed
    // within a title.
    return isUtf8(text) ? std::string(text) : utf8FromCp1250(text);
}

DisplayModeAnswer answerDisplayChange(const DEVMODEA& request, DWORD flags,
                                      const std::vector<SDL_DisplayMode>& offered,
                                      const SDL_DisplayMode& current) {
    // Starts as a refusal, so the early returns below need to set a result only when it differs.
    DisplayModeAnswer answer{DISP_CHANGE_BADMODE, current};
    if ((flags & ~CDS_FULLSCREEN) != 0) {
        answer.result = DISP_CHANGE_BADFLAGS;
        return answer;
    }
    // Going through LONG turns 0xFFFFFFFF into -1, which matches no mode of positive size.
    long long width = (request.dmFields & DM_PELSWIDTH) ? static_cast<long long>(
                          static_cast<LONG>(request.dmPelsWidth)) : current.w;
    long long height = (request.dmFields & DM_PELSHEIGHT) ? static_cast<long long>(
                           static_cast<LONG>(request.dmPelsHeight)) : current.h;
    if ((request.dmFields & DM_BITSPERPEL) && !isRealDepth(request.dmBitsPerPel)) return answer;
    // The first mode of the right size wins, so the order of the list decides between modes that
    // differ in depth or refresh rate.
    for (const SDL_DisplayMode& mode : offered) {
        if (mode.w == width && mode.h == height) {
            answer.result = DISP_CHANGE_SUCCESSFUL;
            answer.mode = mode;
            return answer;
        }
    }
    return answer;
}

BoxButtons boxButtonsOf(UINT type) {
    BoxButtons box;
    // The icon is a value in bits 4 to 7, not a set of flags: MB_ICONEXCLAMATION (0x30) contains
    // the bit of MB_ICONERROR (0x10), so the whole field is compared.
    switch (type & 0xF0) {
    case MB_ICONERROR: box.flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: box.flags = SDL_MESSAGEBOX_WARNING; break;
    default: box.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    box.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    const Uint32 onReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 onEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    if ((type & 0x0F) == MB_YESNO) {
        box.buttons.push_back(button(onReturn, IDYES, "Yes"));
        box.buttons.push_back(button(onEscape, IDNO, "No"));
    } else {
        // A lone button takes both defaults, so Escape also answers IDOK.
        box.buttons.push_back(button(onReturn | onEscape, IDOK, "OK"));
    }
    return box;
}

// Tests the same low four bits as boxButtonsOf and gives the answer that Escape would.
int unattendedAnswerOf(UINT type) { return (type & 0x0F) == MB_YESNO ? IDNO : IDOK; }

ColourSizes colourSizesOf(int colorBits) {
    if (colorBits <= 8) return {3, 3, 2};
    // 15 must be tested before the range up to 16, which would give green a sixth bit. Depths of
    // 24 and 32 both end as 8, 8, 8.
    if (colorBits == 15) return {5, 5, 5};
    if (colorBits <= 16) return {5, 6, 5};
    return {8, 8, 8};
}

}  // namespace sdlbackend
