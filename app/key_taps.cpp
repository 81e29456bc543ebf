/*
 * Carries taps to the next frame through two flags per key.
 */
#include "app/key_taps.h"

void KeyTaps::pressed(WPARAM key) {
    if (key < 256) pressedSinceFrame[key] = true;
}

void KeyTaps::holdForFrame(unsigned char keys[256]) {
    for (int key = 0; key < 256; ++key) {
        // A key still held down is left out, so that endFrame does not release it.
        if (pressedSinceFrame[key] && !keys[key]) {
            keys[key] = 1;
            heldForFrame[key] = true;
        }
    }
}

void KeyTaps::endFrame(unsigned char keys[256]) {
    for (int key = 0; key < 256; ++key) {
        if (heldForFrame[key]) keys[key] = 0;
        heldForFrame[key] = false;
        pressedSinceFrame[key] = false;
    }
}

void KeyTaps::clear() { *this = KeyTaps(); }
