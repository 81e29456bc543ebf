// Models whose textures ask for much work: many materials naming one picture at a map amount
// below 100 %, and pictures of the largest size with tiny files. For the tests of the texture
// budget and for bench/texture_bench.sh.
#pragma once

#include <string>

#include "tests/support/tds_writer.h"

namespace textureflood {

// materials materials, each naming picture at percent per cent, material i of diffuse colour
// (200, 200, 200) when sameColour, else one of its own; one textured square drawn in the last.
tds::Bytes manyMaterialsNaming(const std::string& picture, int materials, int percent,
                               bool sameColour = true);

// A solid-coloured RGB PNG of side x side pixels (a few bytes of file for each thousand).
std::vector<uint8_t> flatPng(int side);

// Writes into folder: many.3ds (800 materials naming flat.png, a 2048 x 2048 PNG, at 50 %),
// many-colours.3ds (the same with a colour for each material), and two.3ds naming big1.png and
// big2.png, two 8192 x 8192 PNGs. False when a file cannot be written.
bool writeBenchFiles(const std::string& folder);

}  // namespace textureflood
