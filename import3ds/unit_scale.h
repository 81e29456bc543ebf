// Models far larger or smaller than ordinary ones, worked on at unit scale. Their normals and
// their drawing are computed in single precision, which a coordinate of 1e20 overflows (its
// products of four coordinates) and one of 1e-20 loses to zero; scaled by a power of two, such
// a model keeps every bit of its shape (but for coordinates that become denormal beside a far
// larger one) and the direction of every face.
#pragma once

#include <cmath>

// The binades of a model's largest coordinate that single precision handles as they are: the
// sums and squared lengths of its normals stay clear of overflow and of the loss of precision
// near zero, and so does the GL's normal matrix (the inverse of the fit's scale), which
// normalising squares.
const int lowestPlainBinade = -16, highestPlainBinade = 29;

// The exponent of the power of two that brings a model whose largest finite coordinate is
// `largest` to [1, 2) when that lies outside the plain binades; 0 (the model stays as it is)
// inside them, and for 0.
inline int unitScaleExponent(double largest) {
    if (!(largest > 0) || !std::isfinite(largest)) return 0;
    const int binade = std::ilogb(largest);
    return binade < lowestPlainBinade || binade > highestPlainBinade ? binade : 0;
}
