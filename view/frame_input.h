// One frame's input: the keys down, the pointer, its buttons, wheel turns and middle clicks, as
// the main loop takes them once before the frame; handed to the scene, its cameras and its
// shelf, and read by the main loop's own keys after the frame.
#pragma once

#include "state/globals.h"

class FrameInput {
public:
    // No key down, the pointer at (0, 0), nothing to write back to.
    FrameInput() = default;
    // The key table and the mouse record as they stand now. tapped (null: quick taps are not
    // kept) marks the keys pressed since the last frame, which are down for this frame even
    // when released already. What is consumed or taken is written back to the table and the
    // record, so that the next frame's input starts from it.
    FrameInput(unsigned char keyTable[256], const bool tapped[256], MouseRecord& mouseRecord);

    // Down at this frame: held in the key table, or tapped when quick taps are kept.
    bool down(int key) const { return key >= 0 && key < 256 && downKeys[key]; }
    // For keys that act once per key-down: whether the key is down, and from now on it is up,
    // in this input and in the key table, until the window's next key-down for it (a key held
    // down acts again at each repeat).
    bool consume(int key);

    // The pointer in client coordinates (y downward), as the last mouse message left it.
    int pointerX() const { return pointer.x; }
    int pointerY() const { return pointer.y; }
    // Wheel turns (WHEEL_DELTA a notch, positive away from the user) and middle clicks not yet
    // taken.
    int wheel() const { return pointer.wheel; }
    int middleClicks() const { return pointer.middleClicks; }
    // No key or button down, no wheel turn or middle click waiting.
    bool idle() const;
    // The wheel turns and middle clicks are taken: none from now on, here and in the record.
    void takePointerActions();

private:
    bool downKeys[256] = {};
    unsigned char* keyTable = nullptr;
    MouseRecord pointer;
    MouseRecord* mouseRecord = nullptr;
};
