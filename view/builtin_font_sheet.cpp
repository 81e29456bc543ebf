/*
 * Expands the built-in sheet's single level per pixel into grey RGB at the first call and hands
 * out the same image from then on.
 */
#include "view/builtin_font_sheet.h"

#include <cstddef>
#include <vector>

#include "resources/builtin_font.h"

namespace {

std::vector<unsigned char> bottomUpRgb() {
    using namespace resources;
    const int side = builtinfont::side;
    std::vector<unsigned char> rgb(std::size_t(side) * std::size_t(side) * 3);
    for (int row = 0; row < side; ++row) {
        // Flips the sheet: output row 0 is read from stored row side - 1.
        const unsigned char* from = &builtinfont::levels[std::size_t(side - 1 - row) * std::size_t(side)];
        unsigned char* to = &rgb[std::size_t(row) * std::size_t(side) * 3];
        for (int x = 0; x < side; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
    }
    return rgb;
}

}  // namespace

const RgbImage& builtinFontSheet() {
    // Declared before sheet, which keeps a pointer into this buffer; resizing it would leave that
    // pointer dangling.
    static std::vector<unsigned char> pixels = bottomUpRgb();
    static const RgbImage sheet{resources::builtinfont::side, resources::builtinfont::side,
                                pixels.data()};
    return sheet;
}
