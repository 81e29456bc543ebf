// A picture drawn in parts: each part a run of the file's objects drawn in a context of its
// own, on a thread of its own, and the parts laid over each other by depth into the picture
// that one context drawing every object in file order gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_gl.h"

// Splits the objects, given by their face counts in file order, into at most `parts` runs of
// about equal faces. Returns where each run starts, and the object count last: runs
// [starts[i], starts[i + 1]), none of them empty but the one run of no objects at all.
std::vector<int32_t> splitObjects(const std::vector<int32_t>& objectFaces, int parts);

// Lays the pixels of a part drawn after the picture's objects over the picture's, as the depth
// test passing on less or equal lets later fragments through: where the part holds a fragment
// (its alpha above 0) no deeper than the picture's, that fragment takes the pixel. The part
// must have been cleared to alpha 0, and every fragment drawn must leave an alpha above 0.
void layOver(unsigned char* rgb, uint16_t* depths, const unsigned char* laterRgba,
             const uint16_t* laterDepths, size_t pixels);

// The picture of `first` (current on this thread) with the parts of `later` (of its size, in
// drawing order, current nowhere) laid over it, as RGB rows bottom first; read band by band,
// so that no part's buffers are copied whole. Leaves `first` current. False when a context
// cannot be made current or read.
bool composeParts(headless::PbufferContext& first,
                  const std::vector<headless::PbufferContext*>& later,
                  std::vector<unsigned char>& rgb, int& width, int& height);
