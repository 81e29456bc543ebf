// Writes the seed corpus of the TGA, SGI or PNG fuzzer into the folder given: every kind the
// reader takes, built with the fixture writers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/image_writer.h"
#include "tests/support/picture_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

picturefile::Image seedImage(int width, int height) {
    // At the 5 x 3 size used below, red runs from 0 to 160 and green from 0 to 120, so no byte
    // wraps; from x = 7 on red would. Column 1 alone is fully transparent.
    return picturefile::makeImage(width, height, [](int x, int y) {
        return picturefile::Rgba{uint8_t(x * 40), uint8_t(y * 60), uint8_t((x + y) % 2 ? 255 : 0),
                                 uint8_t(x == 1 ? 0 : 255)};
    });
}

std::vector<Bytes> tgaSeeds() {
    std::vector<Bytes> seeds;
    for (int type : {1, 2, 3})
        for (bool rle : {false, true}) {
            // Colour-mapped images (type 1) get one depth, true colour (2) four and grey (3) two;
            // with and without run-length coding that makes 14 seeds.
            std::vector<int> depths = type == 2 ? std::vector<int>{15, 16, 24, 32}
                                    : type == 3 ? std::vector<int>{8, 16} : std::vector<int>{8};
            for (int bits : depths) {
                picturefile::TgaKind kind;
                kind.type = type;
                kind.bits = bits;
                kind.rle = rle;
                // Row order and map entry size ride on the depth and rle choices instead of adding
                // loops, so both values of each occur without more files.
                kind.topFirst = bits == 32;
                kind.mapEntryBits = rle ? 32 : 24;
                seeds.push_back(picturefile::tga(seedImage(5, 3), kind));
            }
        }
    return seeds;
}

std::vector<Bytes> sgiSeeds() {
    std::vector<Bytes> seeds;
    for (int channels = 1; channels <= 4; ++channels)
        for (bool rle : {false, true}) seeds.push_back(picturefile::sgi(seedImage(5, 3), channels, rle));
    return seeds;
}

std::vector<Bytes> pngSeeds() {
    std::vector<Bytes> seeds;
    // Each pair is a PNG colour type and a bit depth. With 5 pixels to a row, the 1-bit and 4-bit
    // kinds end in a partly filled byte: 5 pixels of 4 bits take 20 bits, stored in 3 bytes.
    const int kinds[][2] = {{0, 1}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 8}, {3, 4}, {4, 8}, {6, 8}, {6, 16}};
    for (const auto& kind : kinds) seeds.push_back(picturefile::png(seedImage(5, 3), kind[0], kind[1], kind[1] == 16));
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count leaves kind empty, which fails the check below before argv[2] is
    // used.
    std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "tga" && kind != "sgi" && kind != "png") {
        std::fputs("usage: make_picture_seeds tga|sgi|png FOLDER\n", stderr);
        return 2;
    }
    std::vector<Bytes> seeds = kind == "tga" ? tgaSeeds() : kind == "sgi" ? sgiSeeds() : pngSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        // The number is the seed's place in its list, so inserting a seed in the middle renames
        // all later files.
        std::string path = std::string(argv[2]) + "/" + kind + "-" + std::to_string(i);
        if (!imagefile::writeBytes(path, seeds[i])) {
            std::fprintf(stderr, "make_picture_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
