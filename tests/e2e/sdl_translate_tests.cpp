// The SDL backend's translations (keys, texts, display modes, boxes) and the icon resource,
// checked without a display.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "platform/sdl/translate.h"
#include "resources/icon.h"

using namespace sdlbackend;

namespace {

// Converts one byte with the system's iconv, giving the tests a reference that does not depend on
// the code they check. The length of the result is the buffer's capacity minus the bytes iconv
// left unused, so a refused byte, for which nothing is written, comes back as an empty string with
// known set to false.
std::string glibcCp1250ToUtf8(unsigned char byte, bool& known) {
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = 1, outLeft = sizeof out;
    // iconv returns the count of irreversible conversions on success and (size_t)-1 on error, so
    // the test is against -1 and not against zero. The call also moves both pointers and lowers
    // both counts, which is why they are separate variables.
    known = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1250ToUtf8, EveryByteMatchesTheSystemConverter) {
    int unassigned = 0;
    // Starts at 1 because the text is zero-terminated: byte 0 would simply make it empty.
    for (int byte = 1; byte < 256; ++byte) {
        char text[2] = {static_cast<char>(byte), 0};
        bool known;
        std::string expected = glibcCp1250ToUtf8(static_cast<unsigned char>(byte), known);
        if (!known) {
            // A byte that iconv refuses must come out as U+FFFD, the replacement character,
            // written here as its three UTF-8 bytes.
            expected = "\xEF\xBF\xBD";
            ++unassigned;
        }
        EXPECT_EQ(utf8FromCp1250(text), expected) << "byte 0x" << std::hex << byte;
    }
    // Windows-1250 leaves 0x81, 0x83, 0x88, 0x90 and 0x98 unassigned. The count guards against
    // iconv failing for another reason, which would otherwise turn the expectations into
    // replacement characters unnoticed.
    EXPECT_EQ(unassigned, 5);
}

TEST(Cp1250ToUtf8, TextsOfTheProgram) {
    EXPECT_EQ(utf8FromCp1250("Nejde n\xE1jst PixelFormat."), "Nejde n\xC3\xA1jst PixelFormat.");
    // Three single bytes become three two-byte sequences; 0xE8, for example, is U+010D and so C4
    // 8D.
    EXPECT_EQ(utf8FromCp1250("\xE8\xED\x9E"), "\xC4\x8D\xC3\xAD\xC5\xBE");
    EXPECT_EQ(utf8FromCp1250(""), "");
    EXPECT_EQ(utf8FromCp1250(nullptr), "");
}

// Titles name files by their bytes: UTF-8 names stay, anything else is read as Windows-1250.
TEST(WindowTitles, Utf8StaysOtherBytesAreWindows1250) {
    // A hex escape in a C++ literal swallows every hex digit after it, so the character following
    // one here must not be 0-9 or a-f. In the overlong case C0 and 80 are read separately as
    // Windows-1250, giving U+0154 (C5 94) and the euro sign (E2 82 AC).
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"Vertiko - plain.3ds", "Vertiko - plain.3ds"},
        {"Vertiko - \xC3\xA9t\xC3\xA9.3ds", "Vertiko - \xC3\xA9t\xC3\xA9.3ds"},  // UTF-8 e-acute
        {"Vertiko - \xF0\x9F\x98\x80.3ds", "Vertiko - \xF0\x9F\x98\x80.3ds"},    // four bytes
        {"Vertiko - \xE8.3ds", "Vertiko - \xC4\x8D.3ds"},       // a lone 0xE8 is Windows-1250
        {"Vertiko - \xFF\xFE.3ds", "Vertiko - \xCB\x99\xC5\xA3.3ds"},
        {"\xC0\x80", "\xC5\x94\xE2\x82\xAC"},                 // an overlong NUL is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},   // nor is a surrogate
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, utf8Title(c.title)) << c.title;
    EXPECT_EQ("", utf8Title(nullptr));
}

// The key is what the active layout produces and the position is the physical key. The expected
// virtual key depends on both, and 0 means that the pair has no code.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode position;
    int virtualKey;
};

TEST(VirtualKeys, EveryKeyOfTheControlsAndTheLayouts) {
    // The rows fix which of the two inputs wins. A Latin letter follows the layout, so SDLK_a at
    // the Q position gives 'A'. The digit row and the keypad follow the position, so SDLK_END at
    // KP_1 still gives VK_NUMPAD1. A non-Latin letter such as 0x0444 falls back to its position.
    // Left and right Shift or Ctrl share one code.
    const KeyCase cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F4, SDL_SCANCODE_F4, VK_F4},
        {SDLK_F10, SDL_SCANCODE_F10, VK_F10},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {SDLK_r, SDL_SCANCODE_R, 'R'},
        {SDLK_l, SDL_SCANCODE_L, 'L'},
        {SDLK_p, SDL_SCANCODE_P, 'P'},
        {SDLK_h, SDL_SCANCODE_H, 'H'},
        {SDLK_s, SDL_SCANCODE_S, 'S'},
        {SDLK_t, SDL_SCANCODE_T, 'T'},
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_1, SDL_SCANCODE_1, '1'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        // A German layout: Z and Y swapped; the letter follows the layout.
        {SDLK_z, SDL_SCANCODE_Y, 'Z'},
        // A French layout: the digit row gives & and a; the digits still come by position.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        // A Slovak layout's digit row gives + and accented letters.
        {SDLK_PLUS, SDL_SCANCODE_1, '1'},
        {0xE1, SDL_SCANCODE_9, '9'},
        // A Cyrillic layout: the key gives a non-Latin letter; its position names it.
        {0x0444, SDL_SCANCODE_A, 'A'},
        // Keys the program has no code for.
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0},
        // The keypad's digits, with Num Lock on or off.
        {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_NUMPAD5},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, VK_NUMPAD1},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDLK_END, SDL_SCANCODE_KP_1, VK_NUMPAD1},
        {0xE4, SDL_SCANCODE_APOSTROPHE, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(virtualKeyOf(c.key, c.position), c.virtualKey)
            << "key 0x" << std::hex << c.key << " at position " << std::dec << c.position;
}

// The lParam is unsigned here so that a value with the top bit set, such as 0xC0000001, is not
// sign-extended when it is cast to a wider LPARAM.
struct KeyMessageCase {
    const char* what;
    int virtualKey;
    bool pressed, repeat;
    Uint16 modifiers;
    UINT message;
    uint32_t lParam;
};

TEST(KeyMessages, KindAndFlags) {
    // The low 1 in lParam is the repeat count. Bit 29 says Alt is held, bit 30 that the key was
    // already down, and bit 31 that it is being released. Releasing F4 with Alt sets all three:
    // 0xE0000001. F10 and Alt itself use the WM_SYSKEY messages even when no Alt modifier is
    // reported, and then bit 29 stays clear.
    const KeyMessageCase cases[] = {
        {"press", 'P', true, false, KMOD_NONE, WM_KEYDOWN, 0x00000001},
        {"auto-repeat", 'P', true, true, KMOD_NONE, WM_KEYDOWN, 0x40000001},
        {"release", 'P', false, false, KMOD_NONE, WM_KEYUP, 0xC0000001},
        {"with Shift", 'P', true, false, KMOD_LSHIFT, WM_KEYDOWN, 0x00000001},
        {"with Ctrl", 'L', true, false, KMOD_RCTRL, WM_KEYDOWN, 0x00000001},
        {"F4 with Alt", VK_F4, true, false, KMOD_LALT, WM_SYSKEYDOWN, 0x20000001},
        {"F4 released with Alt", VK_F4, false, false, KMOD_LALT, WM_SYSKEYUP, 0xE0000001},
        {"F10 alone", VK_F10, true, false, KMOD_NONE, WM_SYSKEYDOWN, 0x00000001},
        {"F10 released", VK_F10, false, false, KMOD_NONE, WM_SYSKEYUP, 0xC0000001},
        {"Alt itself", VK_MENU, true, false, KMOD_LALT, WM_SYSKEYDOWN, 0x20000001},
        {"Alt released", VK_MENU, false, false, KMOD_NONE, WM_SYSKEYUP, 0xC0000001},
        {"F1 with right Alt", VK_F1, true, false, KMOD_RALT, WM_SYSKEYDOWN, 0x20000001},
    };
    for (const KeyMessageCase& c : cases) {
        KeyMessage key = keyMessageOf(c.virtualKey, c.pressed, c.repeat, c.modifiers);
        EXPECT_EQ(key.message, c.message) << c.what;
        EXPECT_EQ(key.wParam, static_cast<WPARAM>(c.virtualKey)) << c.what;
        EXPECT_EQ(key.lParam, static_cast<LPARAM>(c.lParam)) << c.what;
    }
}

// Builds a 60 Hz mode with the remaining members zeroed. The default format has 8 bits per colour.
SDL_DisplayMode displayMode(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    SDL_DisplayMode mode{};
    mode.format = format;
    mode.w = w;
    mode.h = h;
    mode.refresh_rate = 60;
    return mode;
}

// The sizes and the depth are long so that the table can hold negative and huge values, which are
// then cast to DWORD like a caller's bad input. The chosen width matters only when the expected
// result is success; refused rows put 0 there.
struct DisplayCase {
    const char* what;
    DWORD fields;
    long width, height, bits;
    DWORD flags;
    LONG result;
    int chosenWidth;
};

TEST(DisplayModes, RequestsAgainstTheOfferedModes) {
    // The two offered modes differ in width, so comparing the width alone tells which one was
    // chosen.
    const std::vector<SDL_DisplayMode> offered = {displayMode(1024, 768), displayMode(800, 600)};
    const SDL_DisplayMode current = displayMode(1024, 768);
    const DWORD all = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // Depths of 8, 15, 16, 24 and 32 are accepted although the offered modes share one format: the
    // depth is validated, not matched. Without the size fields the 5 x 5 in the request is ignored
    // and the current 1024 x 768 is used. A width of -800 arrives as 4294966496 and matches no
    // mode.
    const DisplayCase cases[] = {
        {"the default 800 x 600 x 16 on a 24-bit display", all, 800, 600, 16, CDS_FULLSCREEN,
         DISP_CHANGE_SUCCESSFUL, 800},
        {"8 bits", all, 800, 600, 8, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, 800},
        {"15 bits", all, 1024, 768, 15, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, 1024},
        {"24 bits", all, 800, 600, 24, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, 800},
        {"32 bits", all, 800, 600, 32, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, 800},
        {"no flags", all, 800, 600, 32, 0, DISP_CHANGE_SUCCESSFUL, 800},
        {"no size fields: the current size", DM_BITSPERPEL, 5, 5, 16, CDS_FULLSCREEN,
         DISP_CHANGE_SUCCESSFUL, 1024},
        {"a depth of 3216", all, 800, 600, 3216, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"a depth of -5", all, 800, 600, -5, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"a depth of 0", all, 800, 600, 0, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"a size not offered", all, 640, 480, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"width and height swapped", all, 600, 800, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"a negative width", all, -800, 600, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"a huge height", all, 800, 4000000000L, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, 0},
        {"unknown flags", all, 800, 600, 16, 0x80, DISP_CHANGE_BADFLAGS, 0},
    };
    for (const DisplayCase& c : cases) {
        DEVMODEA request{};
        request.dmSize = 148;
        request.dmFields = c.fields;
        request.dmPelsWidth = static_cast<DWORD>(c.width);
        request.dmPelsHeight = static_cast<DWORD>(c.height);
        request.dmBitsPerPel = static_cast<DWORD>(c.bits);
        DisplayModeAnswer answer = answerDisplayChange(request, c.flags, offered, current);
        EXPECT_EQ(answer.result, c.result) << c.what;
        if (c.result == DISP_CHANGE_SUCCESSFUL) {
            EXPECT_EQ(answer.mode.w, c.chosenWidth) << c.what;
        }
    }
}

// An empty list must be refused even though the request equals the current mode, so the current
// mode does not count as an offered one.
TEST(DisplayModes, NoModesOfferedIsABadMode) {
    DEVMODEA request{};
    request.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    request.dmPelsWidth = 800;
    request.dmPelsHeight = 600;
    request.dmBitsPerPel = 16;
    EXPECT_EQ(answerDisplayChange(request, CDS_FULLSCREEN, {}, displayMode(800, 600)).result,
              DISP_CHANGE_BADMODE);
}

// Return picks the first button and Escape the last, and a lone button takes both flags. Button
// flags are compared exactly, whereas the box's own flags are tested bit by bit because icon and
// button order are combined in them.
TEST(MessageBoxes, ButtonsIconsAndKeys) {
    const Uint32 onReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 onEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    BoxButtons question = boxButtonsOf(MB_YESNO | MB_ICONQUESTION);
    // An assertion, not an expectation: the lines below index the buttons and must not run if the
    // count is wrong.
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_EQ(question.buttons[0].buttonid, IDYES);
    EXPECT_EQ(question.buttons[0].flags, onReturn);
    EXPECT_EQ(question.buttons[1].buttonid, IDNO);
    EXPECT_EQ(question.buttons[1].flags, onEscape);
    // SDL has no question icon, so a question is shown as information.
    EXPECT_TRUE(question.flags & SDL_MESSAGEBOX_INFORMATION);
    EXPECT_TRUE(question.flags & SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT);

    // MB_OK is zero, so an icon flag on its own still asks for a single OK button.
    BoxButtons stop = boxButtonsOf(MB_ICONERROR);
    ASSERT_EQ(stop.buttons.size(), 1u);
    EXPECT_EQ(stop.buttons[0].buttonid, IDOK);
    EXPECT_EQ(stop.buttons[0].flags, onReturn | onEscape);
    EXPECT_TRUE(stop.flags & SDL_MESSAGEBOX_ERROR);

    EXPECT_TRUE(boxButtonsOf(MB_YESNO | MB_ICONEXCLAMATION).flags & SDL_MESSAGEBOX_WARNING);
    EXPECT_TRUE(boxButtonsOf(MB_ICONINFORMATION).flags & SDL_MESSAGEBOX_INFORMATION);
    EXPECT_TRUE(boxButtonsOf(MB_OK).flags & SDL_MESSAGEBOX_INFORMATION);

    // With nobody to answer, a yes/no box yields No, the same button that Escape would press, and
    // a box with only OK yields OK.
    EXPECT_EQ(unattendedAnswerOf(MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    EXPECT_EQ(unattendedAnswerOf(MB_ICONERROR), IDOK);
    EXPECT_EQ(unattendedAnswerOf(MB_OK), IDOK);
}

// Up to 16 bits the three sizes add up to the depth, as in 5 + 6 + 5, with green taking the odd
// bit. From 24 bits on each colour stays at 8, even for a depth of 144.
TEST(PixelFormats, ColourSizesByDepth) {
    struct {
        int bits, red, green, blue;
    } cases[] = {{8, 3, 3, 2}, {15, 5, 5, 5}, {16, 5, 6, 5}, {24, 8, 8, 8}, {32, 8, 8, 8},
                 {144, 8, 8, 8}};
    for (const auto& c : cases) {
        ColourSizes sizes = colourSizesOf(c.bits);
        EXPECT_EQ(sizes.red, c.red) << c.bits;
        EXPECT_EQ(sizes.green, c.green) << c.bits;
        EXPECT_EQ(sizes.blue, c.blue) << c.bits;
    }
}

// ---- Icon 103 ----

uint32_t u16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(ProgramIcon, TwoImagesOf32By32In16And256Colours) {
    const std::vector<uint8_t>& icon = resources::iconResource(103);
    ASSERT_EQ(resources::iconImageCount(icon), 2);
    const int bits[] = {4, 8};
    const int directoryColours[] = {16, 0};  // 0 stands for 256 in an icon directory
    for (int i = 0; i < 2; ++i) {
        // An icon file starts with a 6-byte header followed by 16-byte directory entries, so the
        // second entry is at 22. Within an entry, width, height and colour count are bytes 0 to 2,
        // and the bit depth is the little-endian word at 6.
        size_t entry = 6 + 16 * i;
        EXPECT_EQ(icon[entry], 32);
        EXPECT_EQ(icon[entry + 1], 32);
        EXPECT_EQ(icon[entry + 2], directoryColours[i]);
        EXPECT_EQ(u16At(icon, entry + 6), static_cast<uint32_t>(bits[i]));
        resources::IconImage image;
        ASSERT_TRUE(resources::decodeIconImage(icon, i, image)) << "image " << i;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        EXPECT_EQ(image.bitsPerPixel, bits[i]);
    }
    // An unknown number gives an empty resource.
    EXPECT_TRUE(resources::iconResource(104).empty());
    EXPECT_TRUE(resources::iconResource(0).empty());
}

// A summary of a decoded image that allows two images of different depths to be compared. The mask
// has one element per pixel, while the colours come from opaque pixels alone.
struct Look {
    int opaque = 0;
    std::set<uint32_t> colours;
    std::vector<bool> mask;
};

Look lookAt(const resources::IconImage& image) {
    Look look;
    // Walks the pixels four bytes at a time; the p + 3 bound also covers an empty buffer or an
    // incomplete last pixel.
    for (size_t p = 0; p + 3 < image.rgba.size(); p += 4) {
        bool opaque = image.rgba[p + 3] == 255;
        look.mask.push_back(opaque);
        // Skipped before the colour is recorded, so whatever colour lies under a transparent pixel
        // does not raise the count.
        if (!opaque) continue;
        ++look.opaque;
        look.colours.insert(image.rgba[p] << 16 | image.rgba[p + 1] << 8 | image.rgba[p + 2]);
    }
    return look;
}

TEST(ProgramIcon, BothImagesShowOnePictureWithATransparentSurround) {
    const std::vector<uint8_t>& icon = resources::iconResource(103);
    resources::IconImage sixteen, full;
    ASSERT_TRUE(resources::decodeIconImage(icon, 0, sixteen));
    ASSERT_TRUE(resources::decodeIconImage(icon, 1, full));
    Look a = lookAt(sixteen), b = lookAt(full);
    // Equal masks also mean equal opaque counts, so the bounds below, checked on the first image,
    // hold for the second. Of 1024 pixels, between 342 and 920 must be opaque.
    EXPECT_EQ(a.mask, b.mask);
    EXPECT_GT(a.opaque, 32 * 32 / 3);
    EXPECT_LT(a.opaque, 32 * 32 * 9 / 10);
    EXPECT_FALSE(a.mask[0]) << "the top left corner is transparent";
    EXPECT_FALSE(a.mask[32 * 32 - 1]) << "the bottom right corner is transparent";
    EXPECT_GE(a.colours.size(), 4u);
    EXPECT_LE(a.colours.size(), 16u);
    EXPECT_GT(b.colours.size(), 16u) << "the 256-colour image uses more than the 16 colours";
    EXPECT_LE(b.colours.size(), 256u);
}

TEST(IconReader, RefusesDamagedBytesWithoutReadingPastThem) {
    const std::vector<uint8_t>& good = resources::iconResource(103);
    resources::IconImage image;
    // Cut short anywhere: in the directory, in an image's header, its colours, rows or mask.
    for (size_t length : {size_t(0), size_t(5), size_t(6), size_t(21), size_t(38), size_t(60),
                          size_t(200), good.size() / 2, good.size() - 1}) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(resources::decodeIconImage(cut, 1, image)) << "cut to " << length;
    }
    // Each entry overwrites a single byte. The first three positions lie in the directory and are
    // known in advance; 22 + 15 and 22 + 11 are the top bytes of the second entry's offset and
    // size. The last four are placeholders filled in below by index, so the order of the list
    // matters.
    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    } damages[] = {
        {"not an icon directory", 2, 2},        {"image offset past the end", 6 + 16 + 15, 0x40},
        {"image size past the end", 6 + 16 + 11, 0x10}, {"3 bits per pixel", 0, 0},
        {"zero width", 0, 0},                    {"compressed", 0, 0},
        {"more colours than the depth holds", 0, 0},
    };
    // Reads the low two bytes of the second image's offset, which is enough while the image starts
    // below 65536.
    size_t second = good[6 + 16 + 12] | good[6 + 16 + 13] << 8;
    // These are offsets into the bitmap header: width at 4, bit depth at 14, compression at 16 and
    // colours used at 32. Clearing one byte is enough to zero a width of 32, and a 2 in the second
    // byte of the colour count adds 512, more than the 256 that 8 bits can index.
    damages[3].at = second + 14, damages[3].value = 3;
    damages[4].at = second + 4, damages[4].value = 0;
    damages[5].at = second + 16, damages[5].value = 1;
    damages[6].at = second + 33, damages[6].value = 2;  // 512 colours
    for (const Damage& d : damages) {
        // A fresh copy for each case, so that one damage cannot hide the effect of another.
        std::vector<uint8_t> bad = good;
        bad[d.at] = d.value;
        EXPECT_FALSE(resources::decodeIconImage(bad, 1, image)) << d.what;
    }
    EXPECT_FALSE(resources::decodeIconImage(good, 2, image)) << "no third image";
    EXPECT_FALSE(resources::decodeIconImage(good, -1, image)) << "no image -1";
}

}  // namespace
