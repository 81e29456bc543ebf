// The glyph sheet of the viewer's bitmap font: 16 x 16 cells, white on black, glyph set 0 (a
// regular face) in the upper half and set 1 (a bold face) in the lower half; glyph k of a set
// shows the character k + 32.
#pragma once

#include <string>

#include "tests/support/image_writer.h"

namespace samples {

// Where a glyph of the sheet is drawn within its square cell of `cell` pixels: the viewer draws
// the cell as a 16 x 16 quad and moves the pen 11 units, so a glyph keeps to the left 11/16.
struct GlyphBox {
    int cell;
    int advance;   // pixels of the cell the pen moves over: cell * 11 / 16
    int baseline;  // pixels from the cell's top
    int pixelSize; // the face's size in pixels
};
GlyphBox glyphBox(int sheetSize);

// Renders the sheet (sheetSize x sheetSize pixels, a power of two). False with a message when a
// font file cannot be read.
bool renderFontSheet(const std::string& regularFont, const std::string& boldFont, int sheetSize,
                     imagefile::Picture& sheet, std::string& error);

}  // namespace samples
