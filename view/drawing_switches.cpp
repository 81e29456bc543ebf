#include "view/drawing_switches.h"

#include <GL/gl.h>

#include "state/globals.h"

void DrawingSwitches::handleKeys() {
    if (keys['L']) {
        if (keys[VK_CONTROL])
            Settings.english = Settings.english ? 0 : 1;
        else
            lighting = !lighting;
        keys['L'] = 0;
    }
    if (lighting) glEnable(GL_LIGHTING);
    if (keys['P']) {
        wireframe = !wireframe;
        keys['P'] = 0;
    }
}
