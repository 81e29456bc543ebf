// Quick taps for files opened by name: a key pressed and released between two frames would
// never be down at a frame, which sees the key table as it stands. KeyTaps remembers every key
// pressed since the last frame; the frame's input counts them as down for that one frame, so
// that each acts once. The demo does not use it: its keys follow the messages alone.
#pragma once

#include "platform/win32.h"

class KeyTaps {
public:
    // On WM_KEYDOWN.
    void pressed(WPARAM key);
    // The keys pressed since the last frame, by key code.
    const bool* pressedKeys() const { return pressedSinceFrame; }
    // After every frame, whether or not its input counted the taps: the presses seen so far are
    // forgotten (so that a viewer turned into one that keeps taps replays none from before).
    void endFrame();
    // Forgets everything (a new viewer starts with no key pressed).
    void clear();

private:
    bool pressedSinceFrame[256] = {};
};
