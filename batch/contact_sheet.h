// A contact sheet in memory: a grid of cells, each a file's picture with its name under it in
// the overlay's glyphs (at their size on the viewer's 800 x 600 screen), or, for a file that
// failed, an empty cell with the reason in it. Drawn without any GL context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most pixels a sheet may have.
const long long largestSheetPixels = 1LL << 28;

struct SheetLayout {
    int columns = 1, rows = 1;
    int cellWidth = 0, cellHeight = 0;  // a picture's size
    int64_t width = 0, height = 0;      // the whole sheet's
    // True when the sheet has at most largestSheetPixels pixels; only such a sheet is drawn.
    bool fits() const;
    // The top-left corner of cell i's picture; its name goes below it.
    int pictureX(size_t cell) const;
    int pictureY(size_t cell) const;
};

// The gap between cells and around them, the height of the strip under each picture that
// holds its name, and the glyphs' size and advance, in pixels.
const int sheetGap = 4;
const int sheetLabelHeight = 20;
const int sheetGlyphSide = 16;
const int sheetGlyphAdvance = 11;
// The sheet's background, and the colour of the glyphs.
const unsigned char sheetBackground = 0x20;

// The grid of count cells in `columns` columns (0: about as many as rows).
SheetLayout sheetLayout(size_t count, int columns, int cellWidth, int cellHeight);

// text as it fits in width pixels of glyphs: whole, or cut and ended with "...".
std::string fittedText(const std::string& text, int width);

// The reason a failed file's cell shows: the failure's first words, up to its first colon.
std::string cellReason(const std::string& failure);

class ContactSheet {
public:
    explicit ContactSheet(const SheetLayout& layout);
    // A picture of the layout's cell size, RGB rows, the bottom row first.
    void placePicture(size_t cell, const unsigned char* rgb);
    // The file's name under the cell, fitted to its width (printable ASCII: names are escaped
    // before they get here).
    void placeName(size_t cell, const std::string& name);
    // The reason a file failed, in the middle of its empty cell.
    void placeReason(size_t cell, const std::string& reason);
    // RGB rows, the top row first.
    const std::vector<unsigned char>& pixels() const { return rgb; }
    const SheetLayout& layout() const { return grid; }

private:
    // text fitted to the cell's width, centred in it and in the rows from top down.
    void printCentred(size_t cell, int top, int height, const std::string& text);
    void printGlyph(int x, int y, unsigned char character);

    SheetLayout grid;
    std::vector<unsigned char> rgb;
};
