/*
 * Renders two font files into one square RGB sheet with FreeType. The cell measures follow from
 * the sheet's side, the sheet is cleared to black, and then the regular and the bold face are
 * drawn in turn through one library handle. A failure on the bold font leaves the regular half
 * already drawn.
 */
#include "samples/font_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace samples {

GlyphBox glyphBox(int sheetSize) {
    GlyphBox box;
    // A 512-pixel sheet gives cells of 32, an advance of 22, a baseline at 24 and a face size of
    // 28.
    box.cell = sheetSize / 16;
    box.advance = box.cell * 11 / 16;
    box.baseline = box.cell * 3 / 4;
    box.pixelSize = box.cell * 7 / 8;
    return box;
}

namespace {

// Copies one rendered glyph into its cell, clipped to the cell. Coverage becomes grey.
void blitGlyph(const FT_GlyphSlot slot, const GlyphBox& box, int cellX, int cellY,
               imagefile::Picture& sheet) {
    // FreeType gives the advance in 64ths of a pixel. The spare width is split evenly, so a glyph
    // advancing 16 within 22 starts 3 pixels in.
    int advance = int(slot->advance.x >> 6);
    int originX = cellX + (box.advance - advance) / 2 + slot->bitmap_left;
    int originY = cellY + box.baseline - slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col) {
            int x = originX + int(col), y = originY + int(row);
            if (x < cellX || x >= cellX + box.cell || y < cellY || y >= cellY + box.cell) continue;
            uint8_t level = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
            sheet.set(x, y, level, level, level);
        }
}

bool renderSet(FT_Library library, const std::string& fontFile, int set, const GlyphBox& box,
               imagefile::Picture& sheet, std::string& error) {
    FT_Face face;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        error = "cannot read the font " + fontFile;
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(box.pixelSize));
    for (int k = 0; k < 95; ++k) {
        // Each set owns 128 cells, of which the last 33 stay black. The bold 'A' has k = 33, so
        // glyph 161 falls in column 1 of row 10.
        int glyph = set * 128 + k;
        int cellX = (glyph % 16) * box.cell, cellY = (glyph / 16) * box.cell;
        if (FT_Load_Char(face, FT_ULong(k + 32), FT_LOAD_RENDER) != 0) continue;
        blitGlyph(face->glyph, box, cellX, cellY, sheet);
    }
    FT_Done_Face(face);
    return true;
}

}  // namespace

bool renderFontSheet(const std::string& regularFont, const std::string& boldFont, int sheetSize,
                     imagefile::Picture& sheet, std::string& error) {
    sheet.width = sheetSize;
    sheet.height = sheetSize;
    sheet.rgb.assign(size_t(sheetSize) * size_t(sheetSize) * 3, 0);
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    GlyphBox box = glyphBox(sheetSize);
    bool ok = renderSet(library, regularFont, 0, box, sheet, error) &&
              renderSet(library, boldFont, 1, box, sheet, error);
    // Reached whether or not both sets were drawn, so the library is released either way.
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace samples
