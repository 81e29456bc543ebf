// What every scene in a window draws over its model: the cursor cross and the frame-rate text
// in the top left corner, written with the scene's bitmap font, which its panels use too; and
// the frame-rate step behind the text, whose rate drives the cameras.
#pragma once

#include <string>

#include "platform/win32.h"
#include "view/frame_timer.h"

class BitmapFont;

class Overlay {
public:
    // The font of the glyph sheet at fontSheet (empty: the sheet built into the program);
    // sceneError becomes 1 when it cannot be built.
    explicit Overlay(const std::string& fontSheet);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Where the cursor is now, for the cross (the configured screen's coordinates, y upward).
    void readCursor();
    // Lighting off, white, the overlay's projection, the cross when crossShown, then text mode
    // with the frame-rate text when rateShown, the rate stepped once for this frame either way.
    // The caller's panels follow, then endText.
    void beginText(bool crossShown, bool rateShown = true);
    void endText();

    FrameTimer timer;
    BitmapFont* font = nullptr;
    // The rate of the last frame, which the cameras move by; 200 before the first is measured.
    float fps = 200.0f;
    float fpsTime = 0;
    float fpsFrames = 0;
    float shownFps = 0;
    char fpsText[30] = {};
    POINT cursorPos = {0, 0};
    int cursorX = 0;
    int cursorY = 0;

private:
    void drawCursorCross();
};
