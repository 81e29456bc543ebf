// Writes the benchmarks' million-triangle model to a file: write_big_model PATH
#include <cstdio>

#include "bench/big_model.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_big_model PATH\n");
        return 2;
    }
    if (!tds::writeFile(argv[1], bench::bigModelFile())) {
        std::fprintf(stderr, "write_big_model: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
