/*
 * Matches the value against the two words first, then decodes it as a colour, one pair of hex
 * digits per channel.
 */
#include "options/background.h"

#include <cstring>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool readBackground(const char* value, Background& background) {
    if (std::strcmp(value, "none") == 0) {
        background.kind = Background::Kind::None;
        return true;
    }
    if (std::strcmp(value, "gradient") == 0) {
        background.kind = Background::Kind::Gradient;
        return true;
    }
    if (value[0] != '#' || std::strlen(value) != 7) return false;
    // Decoded apart from background, so that a bad digit in a later pair leaves the caller's kind
    // and colour untouched.
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        int high = hexDigit(value[1 + 2 * i]), low = hexDigit(value[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        // "f0" gives 15 * 16 + 0 = 240.
        rgb[i] = uint8_t(high * 16 + low);
    }
    background.kind = Background::Kind::Colour;
    std::memcpy(background.rgb, rgb, sizeof rgb);
    return true;
}
