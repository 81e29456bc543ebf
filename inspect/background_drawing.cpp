/*
 * Fills the buffer behind a model and reads the finished picture back. Both steps depend on the
 * background's kind: over None the buffer keeps the clear's zeros, so the alpha that faces leave
 * is read as a fourth channel and divided out of their colours; other kinds are read as three
 * plain channels.
 */
#include "inspect/background_drawing.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// With both matrices identity, corners at -1 and 1 span the whole viewport. A disabled depth test
// also stops depth writes, so the cleared depth stays.
void drawGradient(const unsigned char bottom[3], const unsigned char top[3]) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBegin(GL_QUADS);
    glColor3ubv(bottom);
    glVertex2i(-1, -1);
    glVertex2i(1, -1);
    glColor3ubv(top);
    glVertex2i(1, 1);
    glVertex2i(-1, 1);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

// Colour over coverage: a pixel drawn over the transparent clear holds its face's colour
// times its alpha.
void unpremultiply(std::vector<unsigned char>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned alpha = rgba[i + 3];
        // Zero would divide by zero, and 255 would change nothing.
        if (alpha == 0 || alpha == 255) continue;
        // Rounds to nearest, capped at 255: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] = (unsigned char)std::min(255u, (rgba[i + k] * 255u + alpha / 2) / alpha);
    }
}

}  // namespace

void clearToBackground(const Background& background) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (background.kind == Background::Kind::Gradient)
        drawGradient(gradientBottom, gradientTop);
    else if (background.kind == Background::Kind::Colour)
        drawGradient(background.rgb, background.rgb);
}

int pictureChannels(const Background& background) {
    return background.kind == Background::Kind::None ? 4 : 3;
}

bool readPicture(const Background& background, int width, int height,
                 std::vector<unsigned char>& pixels, int firstRow) {
    if (width <= 0 || height <= 0) return false;
    int channels = pictureChannels(background);
    pixels.assign(size_t(width) * size_t(height) * size_t(channels), 0);
    // The default alignment of 4 would pad RGB rows (9 bytes to 12 at width 3) and overrun pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, firstRow, width, height, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    if (channels == 4) unpremultiply(pixels);
    return true;
}
