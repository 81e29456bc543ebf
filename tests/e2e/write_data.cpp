// Writes the small data/ folder of the end-to-end tests (a glyph sheet and ten one-square
// models) into a working folder: e2e_write_data FOLDER
#include <cstdio>

#include "tests/support/demo_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (demo::writeDataFolder(argv[1])) return 0;
    std::fprintf(stderr, "%s: cannot write the data folder under %s\n", argv[0], argv[1]);
    return 1;
}
