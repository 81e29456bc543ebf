// The glyph sheet built into the program: the same picture as the demo's data/font.bmp, made
// at build time by the same generator, for running without a data/ folder.
#pragma once

namespace resources {

namespace builtinfont {
// Written at build time: the sheet's side in pixels and one grey level per pixel, the top row
// first.
extern const int side;
extern const unsigned char levels[];
}  // namespace builtinfont

}  // namespace resources
