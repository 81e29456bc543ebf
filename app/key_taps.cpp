/*
 * Sets and clears one flag per key code, ignoring codes past 255.
 */
#include "app/key_taps.h"

void KeyTaps::pressed(WPARAM key) {
    if (key < 256) pressedSinceFrame[key] = true;
}

void KeyTaps::endFrame() {
    for (bool& pressed : pressedSinceFrame) pressed = false;
}

void KeyTaps::clear() { *this = KeyTaps(); }
