// The bitmap font of the overlay: a 16 x 16 glyph sheet as one texture, one display list per
// glyph, and text mode, a fixed 800 x 600 text space stretched over the viewport.
#pragma once

#include <GL/gl.h>

#include "platform/dib.h"

class BitmapFont {
public:
    // Builds the sheet's texture and the 256 glyph lists; errorFlag becomes 1 when the sheet
    // cannot be loaded (after the texture builder's box), 0 otherwise.
    BitmapFont(const char* path, int& errorFlag);
    // The same from a sheet in memory (the one built into the program); errorFlag becomes 1,
    // without a box, for an image without pixels.
    BitmapFont(const RgbImage& sheet, int& errorFlag);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Blending on, depth test off, the text projection; both matrices are saved.
    void beginText();
    // Restores both matrices; depth test on, blending off, modelview the current matrix.
    void endText();
    // Prints a NUL-terminated text with its first glyph at the grid cell (column, row), row 0
    // at the top. Glyph set 0 is the sheet's upper half, 1 (or more) its lower half.
    void print(int column, int row, const char* text, int glyphSet);

    GLuint listBase = 0;  // first of the 256 glyph lists; 0 without a sheet
    GLuint texture = 0;   // 0 without a sheet
};
