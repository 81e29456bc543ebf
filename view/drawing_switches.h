// The switches every scene in a window shares: L lighting (Ctrl+L the language of the texts)
// and P wire frame.
#pragma once

class FrameInput;

struct DrawingSwitches {
    bool lighting = true;
    bool wireframe = false;

    // One toggle per key-down (the key is released in the key table once acted on); leaves
    // lighting enabled when the switch is on.
    void handleKeys(FrameInput& input);
};
