// Quick taps for files opened by name: a key pressed and released between two frames would
// never be seen by a frame, which reads the key table only. KeyTaps remembers every key
// pressed since the last frame; before a frame, each of them already released again is set in
// the table for that one frame, so that it acts once. The demo does not use it: its key table
// follows the messages alone.
#pragma once

#include "platform/win32.h"

class KeyTaps {
public:
    // On WM_KEYDOWN.
    void pressed(WPARAM key);
    // Before a frame: the keys pressed since the last frame and released already are set.
    void holdForFrame(unsigned char keys[256]);
    // After every frame, whether or not holdForFrame came before it: the keys set by
    // holdForFrame are released again, and the presses seen so far are forgotten (so that a
    // viewer turned into one that keeps taps replays none from before).
    void endFrame(unsigned char keys[256]);
    // Forgets everything (a new viewer starts with no key pressed).
    void clear();

private:
    bool pressedSinceFrame[256] = {};
    bool heldForFrame[256] = {};
};
