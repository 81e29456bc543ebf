// Writes the seed corpus of the BMP or the whole-model fuzzer into the folder given.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/reader_seeds.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "bmp") != 0 && std::strcmp(argv[1], "model") != 0)) {
        std::fputs("usage: make_reader_seeds bmp|model FOLDER\n", stderr);
        return 2;
    }
    std::vector<FuzzSeed> seeds = std::strcmp(argv[1], "bmp") == 0 ? bmpSeeds() : modelSeeds();
    for (const FuzzSeed& seed : seeds) {
        std::string path = std::string(argv[2]) + "/" + seed.name;
        if (!tds::writeFile(path, seed.bytes)) {
            std::fprintf(stderr, "make_reader_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
