// Writes a folder of models for the benchmarks of many pictures: COUNT files whose triangle
// counts are spread evenly on a log scale from 100 to 100,000, in objects of at most 60,000
// triangles, each a wavy grid in a grey material.
//   write_model_folder FOLDER COUNT
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/big_model.h"

namespace {

const int fewestTriangles = 100;
const int mostTriangles = 100000;
const int mostTrianglesPerObject = 60000;
const int gridColumns = 201;

tds::Bytes modelOf(int triangles) {
    std::vector<tds::Mesh> meshes;
    for (int left = triangles, part = 0; left > 0; ++part) {
        int faces = std::min(left, mostTrianglesPerObject);
        int rows = faces / (2 * (gridColumns - 1)) + 2;
        meshes.push_back(bench::gridMesh("Part" + std::to_string(part), gridColumns, rows, faces,
                                         float(part * gridColumns)));
        left -= faces;
    }
    return tds::modelFile({tds::Material{"Grey", 160, 160, 160, ""}}, meshes);
}

}  // namespace

int main(int argc, char** argv) {
    int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (count < 1) {
        std::fprintf(stderr, "usage: write_model_folder FOLDER COUNT\n");
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        double share = count > 1 ? double(i) / double(count - 1) : 0;
        int triangles = int(std::lround(fewestTriangles *
                                        std::pow(double(mostTriangles) / fewestTriangles, share)));
        char name[32];
        std::snprintf(name, sizeof name, "/model%04d.3ds", i);
        if (!tds::writeFile(argv[1] + std::string(name), modelOf(triangles))) {
            std::fprintf(stderr, "write_model_folder: cannot write %s%s\n", argv[1], name);
            return 1;
        }
    }
    return 0;
}
