// The check shared by the picture decoders' fuzz targets: a picture that is returned has sides
// in bounds and exactly width x height x channels bytes, every one of which is read back (so a
// short buffer shows up as an overflow); a refusal always says why.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/picture.h"

typedef bool (*PictureDecoder)(const uint8_t*, size_t, Picture&, std::string&);

inline int fuzzPictureDecoder(PictureDecoder decode, const uint8_t* data, size_t size) {
    Picture picture;
    std::string problem;
    if (!decode(data, size, picture, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 || uint32_t(picture.width) > maxPictureSide ||
        uint32_t(picture.height) > maxPictureSide || (picture.channels != 3 && picture.channels != 4))
        std::abort();
    size_t bytes = size_t(picture.width) * size_t(picture.height) * size_t(picture.channels);
    if (picture.pixels.size() != bytes) std::abort();
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + picture.pixels[i];
    return 0;
}
