// The glyph sheet built into the program: the same picture as the demo's data/font.bmp, made
// at build time by the same generator, for running without a data/ folder.
#pragma once

#include "platform/dib.h"

namespace resources {

// The sheet as the BMP reader would deliver data/font.bmp: 24-bit RGB rows packed tightly, the
// bottom row first. The pixels belong to the program and live for the whole run; the caller
// neither changes nor frees them.
const RgbImage& builtinFontSheet();

namespace builtinfont {
// Written at build time: the sheet's side in pixels and one grey level per pixel, the top row
// first.
extern const int side;
extern const unsigned char levels[];
}  // namespace builtinfont

}  // namespace resources
