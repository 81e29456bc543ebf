// The rows of a picture handed to the PNG encoder, from the top row down.
#pragma once

#include <string>
#include <vector>

// The start of each row of pixels (width x height, channels bytes a pixel, rows packed
// tightly, the bottom row first when bottomRowFirst), from the top row down. False, with
// `problem` in error, for a picture of no pixels or of other than 3 or 4 channels.
bool pictureRows(int width, int height, int channels, const unsigned char* pixels,
                 bool bottomRowFirst, std::vector<const unsigned char*>& rows,
                 std::string& error, const char* problem);
