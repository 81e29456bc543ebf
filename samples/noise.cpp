/*
 * Hashes lattice points to repeatable values, blends the four around a position, and sums such
 * layers into finer detail, with no state kept between calls.
 */
#include "samples/noise.h"

#include <cmath>

namespace samples {

float hashNoise(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // A float holds 24 bits exactly, so the largest quotient stays below 1.
    return float(h & 0xffffffu) / float(0x1000000);
}

namespace {

// The second remainder handles negative input: -1 with period 4 gives 3.
int wrap(int v, int period) { return ((v % period) + period) % period; }

float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float valueNoise(float x, float y, uint32_t seed, int period) {
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    float tx = smooth(x - fx), ty = smooth(y - fy);
    float a = hashNoise(wrap(x0, period), wrap(y0, period), seed);
    float b = hashNoise(wrap(x0 + 1, period), wrap(y0, period), seed);
    float c = hashNoise(wrap(x0, period), wrap(y0 + 1, period), seed);
    float d = hashNoise(wrap(x0 + 1, period), wrap(y0 + 1, period), seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, uint32_t seed, int period, int octaves) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * valueNoise(x, y, seed + uint32_t(o), period);
        total += weight;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so every octave repeats over the same input
        // distance and the sum still tiles.
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total * 0.999f;
}

}  // namespace samples
