/*
 * Lays out a grid of equal cells and draws pictures and text into one RGB buffer in memory.
 * sheetLayout fixes the grid, and ContactSheet sizes its buffer from it once; every later call
 * turns a cell number into pixels through pictureX and pictureY. Names and failure reasons share
 * one path: printCentred cuts the text to the cell's width and printGlyph blends each character
 * over what is already there.
 */
#include "batch/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resources/builtin_font.h"

namespace {

// Only the last glyph counts with its full side, the others with their advance: 3 characters take
// 2 * 11 + 16 = 38 pixels.
int textWidth(size_t characters) {
    return characters == 0 ? 0 : int(characters - 1) * sheetGlyphAdvance + sheetGlyphSide;
}

// The glyph's coverage at (x, y) of its sheetGlyphSide cell, row 0 at the top: the average
// of the built-in sheet's pixels that the pixel covers (glyph set 0).
int glyphLevel(unsigned char character, int x, int y) {
    const int side = resources::builtinfont::side;
    const int cell = side / 16;
    // The font sheet holds 16 glyphs a row starting at the space: 'A' is 65 - 32 = 33, so row 2,
    // column 1. printGlyph keeps the character within 32 to 126, so the index is never negative.
    int glyph = character - 32;
    int left = (glyph % 16) * cell, top = (glyph / 16) * cell;
    // The max keeps at least one source pixel in the range when the font's cell is smaller than
    // the drawn glyph.
    int x0 = x * cell / sheetGlyphSide, x1 = std::max(x0 + 1, (x + 1) * cell / sheetGlyphSide);
    int y0 = y * cell / sheetGlyphSide, y1 = std::max(y0 + 1, (y + 1) * cell / sheetGlyphSide);
    int sum = 0, count = 0;
    for (int row = top + y0; row < top + y1; ++row)
        for (int column = left + x0; column < left + x1; ++column, ++count)
            sum += resources::builtinfont::levels[size_t(row) * size_t(side) + size_t(column)];
    return count ? sum / count : 0;
}

}  // namespace

int SheetLayout::pictureX(size_t cell) const {
    // Cells run row by row from 0: in 4 columns of 200-pixel cells, cell 5 is in column 1 and
    // starts at 4 + 204 = 208.
    return sheetGap + int(cell % size_t(columns)) * (cellWidth + sheetGap);
}

int SheetLayout::pictureY(size_t cell) const {
    return sheetGap + int(cell / size_t(columns)) * (cellHeight + sheetLabelHeight + sheetGap);
}

bool SheetLayout::fits() const {
    // Each side is tested first, so the product stays within 2^56 and cannot overflow 64 bits.
    return width <= largestSheetPixels && height <= largestSheetPixels &&
           width * height <= largestSheetPixels;
}

SheetLayout sheetLayout(size_t count, int columns, int cellWidth, int cellHeight) {
    SheetLayout layout;
    // With no column count, 10 cells give ceil(sqrt(10)) = 4 columns and, rounded up, 3 rows.
    // Asking for more columns than cells gives one per cell, and a count of 0 is laid out as one
    // cell.
    size_t wanted = columns > 0 ? size_t(columns)
                                : size_t(std::ceil(std::sqrt(double(std::max<size_t>(count, 1)))));
    layout.columns = int(std::max<size_t>(1, std::min(wanted, std::max<size_t>(count, 1))));
    layout.rows = int((std::max<size_t>(count, 1) + size_t(layout.columns) - 1) /
                      size_t(layout.columns));
    layout.cellWidth = cellWidth;
    layout.cellHeight = cellHeight;
    layout.width = sheetGap + int64_t(layout.columns) * (cellWidth + sheetGap);
    layout.height =
        sheetGap + int64_t(layout.rows) * (cellHeight + sheetLabelHeight + sheetGap);
    return layout;
}

std::string fittedText(const std::string& text, int width) {
    if (textWidth(text.size()) <= width) return text;
    // A width of 200 holds 1 + 184 / 11 = 17 glyphs, so longer text keeps 14 characters before the
    // dots. With room for 3 or fewer it is cut without dots.
    int fits = width < sheetGlyphSide ? 0 : 1 + (width - sheetGlyphSide) / sheetGlyphAdvance;
    if (fits <= 3) return text.substr(0, size_t(std::max(fits, 0)));
    return text.substr(0, size_t(fits - 3)) + "...";
}

ContactSheet::ContactSheet(const SheetLayout& layout)
    : grid(layout), rgb(size_t(layout.width) * size_t(layout.height) * 3, sheetBackground) {}

void ContactSheet::placePicture(size_t cell, const unsigned char* picture) {
    int x = grid.pictureX(cell), y = grid.pictureY(cell);
    size_t rowBytes = size_t(grid.cellWidth) * 3;
    for (int row = 0; row < grid.cellHeight; ++row) {
        // The picture comes bottom row first and the sheet is top row first, so sheet row 0 of the
        // cell takes the picture's last row.
        const unsigned char* from = picture + size_t(grid.cellHeight - 1 - row) * rowBytes;
        std::memcpy(&rgb[(size_t(y + row) * size_t(grid.width) + size_t(x)) * 3], from, rowBytes);
    }
}

void ContactSheet::placeName(size_t cell, const std::string& name) {
    printCentred(cell, grid.pictureY(cell) + grid.cellHeight, sheetLabelHeight, name);
}

void ContactSheet::placeReason(size_t cell, const std::string& reason) {
    printCentred(cell, grid.pictureY(cell), grid.cellHeight, reason);
}

void ContactSheet::printCentred(size_t cell, int top, int height, const std::string& text) {
    std::string shown = fittedText(text, grid.cellWidth);
    int x = grid.pictureX(cell) + (grid.cellWidth - textWidth(shown.size())) / 2;
    int y = top + (height - sheetGlyphSide) / 2;
    // The advance is smaller than the glyph's side, so neighbours overlap by 5 pixels; blending
    // keeps the earlier glyph visible there.
    for (size_t i = 0; i < shown.size(); ++i)
        printGlyph(x + int(i) * sheetGlyphAdvance, y, (unsigned char)shown[i]);
}

// The overlay's blending with white glyphs: each channel becomes glyph + picture x (1 - glyph).
void ContactSheet::printGlyph(int x, int y, unsigned char character) {
    if (character < 32 || character > 126) character = '?';
    for (int row = 0; row < sheetGlyphSide; ++row) {
        int sheetY = y + row;
        if (sheetY < 0 || sheetY >= grid.height) continue;
        for (int column = 0; column < sheetGlyphSide; ++column) {
            int sheetX = x + column;
            if (sheetX < 0 || sheetX >= grid.width) continue;
            int level = glyphLevel(character, column, row);
            if (level == 0) continue;
            unsigned char* pixel = &rgb[(size_t(sheetY) * size_t(grid.width) + size_t(sheetX)) * 3];
            // Level 128 over the background's 32 gives 128 + 32 * 127 / 255 = 143; the sum cannot
            // pass 255.
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = (unsigned char)(level + pixel[channel] * (255 - level) / 255);
        }
    }
}

// Without a colon find gives npos, and substr then keeps the whole text.
std::string cellReason(const std::string& failure) { return failure.substr(0, failure.find(':')); }
