/*
 * Builds a list of pointers into the caller's tightly packed pixels, top row first; nothing is
 * copied, so the pixels must outlive the list.
 */
#include "platform/picture_rows.h"

#include <cstddef>

bool pictureRows(int width, int height, int channels, const unsigned char* pixels,
                 bool bottomRowFirst, std::vector<const unsigned char*>& rows,
                 std::string& error, const char* problem) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        error = problem;
        return false;
    }
    // Widening before the multiplication keeps a large width from overflowing int.
    const size_t rowBytes = size_t(width) * size_t(channels);
    rows.resize(static_cast<size_t>(height));
    // With three rows stored bottom first, y = 0 takes stored row 2 and y = 2 takes row 0.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels + (bottomRowFirst ? rows.size() - 1 - y : y) * rowBytes;
    return true;
}
