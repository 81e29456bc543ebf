// The glyph sheet built into the program, as the overlay's font takes it.
#pragma once

#include "platform/dib.h"

// The sheet as the BMP reader would deliver data/font.bmp: 24-bit RGB rows packed tightly, the
// bottom row first. The pixels belong to the program and live for the whole run; the caller
// neither changes nor frees them.
const RgbImage& builtinFontSheet();
