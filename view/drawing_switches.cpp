/*
 * Applies a frame's L and P key-downs to the switches.
 */
#include "view/drawing_switches.h"

#include <GL/gl.h>

#include "state/globals.h"
#include "view/frame_input.h"

void DrawingSwitches::handleKeys(FrameInput& input) {
    if (input.consume('L')) {
        if (input.down(VK_CONTROL))
            Settings.english = Settings.english ? 0 : 1;
        else
            lighting = !lighting;
    }
    // Enabled again at each call, since the overlay's beginText disables lighting.
    if (lighting) glEnable(GL_LIGHTING);
    if (input.consume('P')) wireframe = !wireframe;
}
