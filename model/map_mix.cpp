#include "model/picture.h"

// Done once, in the texels, through a table of the 256 results for each channel.
void mixWithDiffuse(Picture& picture, const uint8_t (&diffuse)[3], float amount) {
    uint8_t mixed[3][256];
    for (size_t c = 0; c < 3; ++c)
        for (int value = 0; value < 256; ++value)
            mixed[c][value] = uint8_t(diffuse[c] * (1 - amount) + value * amount + 0.5f);
    const size_t channels = size_t(picture.channels);
    for (size_t at = 0; at < picture.pixels.size(); at += channels)
        for (size_t c = 0; c < 3; ++c) picture.pixels[at + c] = mixed[c][picture.pixels[at + c]];
}
