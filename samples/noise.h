// Deterministic value noise for the procedural textures.
#pragma once

#include <cstdint>

namespace samples {

// A pseudo-random value in [0, 1) for an integer lattice point and a seed.
float hashNoise(int32_t x, int32_t y, uint32_t seed);
// Smoothly interpolated lattice noise in [0, 1); the lattice repeats every `period` units, so
// textures built from it tile.
float valueNoise(float x, float y, uint32_t seed, int period);
// Several octaves of valueNoise, each twice as fine and half as strong; in [0, 1).
float fractalNoise(float x, float y, uint32_t seed, int period, int octaves);

}  // namespace samples
