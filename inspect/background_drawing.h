// Drawing what is behind a file's model, and reading a picture back with the alpha a
// transparent background needs.
#pragma once

#include <vector>

#include "options/background.h"

// The gradient's colours, bottom and top: between them a black and a white material both
// stand out.
const unsigned char gradientBottom[3] = {0x2E, 0x2E, 0x2E};
const unsigned char gradientTop[3] = {0x78, 0x78, 0x78};

// Clears colour and depth and draws the background over the whole viewport. Alpha stays 0
// everywhere (the clear's), so that only faces leave alpha behind. Leaves the projection and
// modelview matrices as identities, the depth test and texturing on.
void clearToBackground(const Background& background);

// Bytes a pixel of the picture: 4 (RGBA) over a transparent background, 3 otherwise.
int pictureChannels(const Background& background);
// The current colour buffer, bottom row first, in pictureChannels bytes a pixel. Over a
// transparent background the colours are those of the faces (a pixel only partly covered
// keeps its face's colour, its coverage in alpha), as PNG's alpha is not premultiplied.
// Only height rows from firstRow up are read when firstRow is given.
bool readPicture(const Background& background, int width, int height,
                 std::vector<unsigned char>& pixels, int firstRow = 0);
