// PNG encoding, the same on every system: a picture's rows in the order the encoder takes
// them, and the one set of libpng calls, into a file or into memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The start of each row of pixels (width x height, channels bytes a pixel, rows packed
// tightly, the bottom row first when bottomRowFirst), from the top row down. False, with
// `problem` in error, for a picture of no pixels or of other than 3 or 4 channels.
bool pictureRows(int width, int height, int channels, const unsigned char* pixels,
                 bool bottomRowFirst, std::vector<const unsigned char*>& rows,
                 std::string& error, const char* problem);

// The rows (top first, 3 or 4 channels) as a PNG, written to file, or appended to memory when
// it is given. False, with what libpng said in error, when encoding fails.
bool encodePng(FILE* file, std::vector<unsigned char>* memory, int width, int height,
               int channels, const unsigned char* const* rows, std::string& error);
