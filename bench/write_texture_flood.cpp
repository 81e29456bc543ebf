// Writes the models of bench/texture_bench.sh into a folder: write_texture_flood FOLDER
#include <cstdio>

#include "tests/support/texture_flood.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_texture_flood FOLDER\n");
        return 2;
    }
    if (!textureflood::writeBenchFiles(argv[1])) {
        std::fprintf(stderr, "write_texture_flood: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
