// Writes the benchmarks' million-triangle model to a file, or with --objects N a file of N
// one-triangle objects: write_big_model [--objects N] PATH
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/big_model.h"

int main(int argc, char** argv) {
    const bool many = argc == 4 && std::strcmp(argv[1], "--objects") == 0;
    const int objects = many ? std::atoi(argv[2]) : 0;
    if ((argc != 2 && !many) || (many && objects <= 0)) {
        std::fprintf(stderr, "usage: write_big_model [--objects N] PATH\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    if (!tds::writeFile(path, many ? bench::manyObjectsFile(objects) : bench::bigModelFile())) {
        std::fprintf(stderr, "write_big_model: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
