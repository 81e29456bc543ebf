/*
 * Draws the cursor cross and the frame rate over the finished picture. beginText leaves text mode
 * on so that further text can be printed with the font, until endText closes it.
 */
#include "view/overlay.h"

#include <GL/gl.h>

#include "state/globals.h"
#include "view/bitmap_font.h"
#include "view/builtin_font_sheet.h"
#include "view/fps_text.h"
#include "view/frame_setup.h"

Overlay::Overlay(const std::string& fontSheet) {
    if (fontSheet.empty())
        font = new BitmapFont(builtinFontSheet(), sceneError);
    else
        font = new BitmapFont(fontSheet.c_str(), sceneError);
}

Overlay::~Overlay() { delete font; }

void Overlay::readCursor() {
    GetCursorPos(&cursorPos);
    cursorX = cursorPos.x;
    // Flips to GL's upward y: at a height of 600, cursor row 0 becomes 599.
    cursorY = Settings.height - cursorPos.y - 1;
}

void Overlay::beginText(bool crossShown, bool rateShown) {
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glLoadIdentity();
    loadSettingsOrtho();
    // Textured lines would take their colour from the bound texture.
    glDisable(GL_TEXTURE_2D);
    if (crossShown) drawCursorCross();
    glEnable(GL_TEXTURE_2D);

    font->beginText();
    // Runs even when the rate is hidden, because fps is also updated here.
    frameRateStep(timer, fps, fpsTime, fpsFrames, shownFps);
    formatFps(shownFps, fpsText);
    if (rateShown) font->print(0, 0, fpsText, 0);
}

void Overlay::endText() { font->endText(); }

void Overlay::drawCursorCross() {
    glBegin(GL_LINES);
    // The arms meet at (cursorX + 1, cursorY) and reach 5 units each way.
    glVertex2i(cursorX + 6, cursorY);
    glVertex2i(cursorX - 4, cursorY);
    glVertex2i(cursorX + 1, cursorY + 5);
    glVertex2i(cursorX + 1, cursorY - 5);
    glEnd();
}
