/*
 * Takes a snapshot of keys and pointer that stays fixed for the frame, except that acting on an
 * input clears it both here and at its source.
 */
#include "view/frame_input.h"

FrameInput::FrameInput(unsigned char keyTable[256], const bool tapped[256],
                       MouseRecord& mouseRecord)
    : keyTable(keyTable), pointer(mouseRecord), mouseRecord(&mouseRecord) {
    for (int key = 0; key < 256; ++key)
        downKeys[key] = keyTable[key] != 0 || (tapped && tapped[key]);
}

bool FrameInput::consume(int key) {
    if (!down(key)) return false;
    downKeys[key] = false;
    if (keyTable) keyTable[key] = 0;
    return true;
}

void FrameInput::takePointerActions() {
    // pointer is a copy, so the record needs clearing too, or the next frame would see the same
    // turns again.
    pointer.wheel = 0;
    pointer.middleClicks = 0;
    if (!mouseRecord) return;
    mouseRecord->wheel = 0;
    mouseRecord->middleClicks = 0;
}

bool FrameInput::idle() const {
    for (bool keyDown : downKeys)
        if (keyDown) return false;
    return pointer.wheel == 0 && pointer.middleClicks == 0;
}
