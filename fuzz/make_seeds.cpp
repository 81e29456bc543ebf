// Writes the importer fuzzer's seed corpus into the folder given.
#include <cstdio>
#include <string>

#include "fuzz/import3ds_seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_seeds FOLDER\n", stderr);
        return 2;
    }
    for (const FuzzSeed& seed : import3dsSeeds()) {
        std::string path = std::string(argv[1]) + "/" + seed.name;
        // The first seed that cannot be written ends the run with status 1 and leaves the later
        // ones unwritten; status 2 is kept for a wrong argument count.
        if (!tds::writeFile(path, seed.bytes)) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
