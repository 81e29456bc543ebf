// Writes a model whose faces fill the view many times over: OBJECTS objects (default 8), each
// of 65,535 triangles that all cover the same square, for bench/window_bench.sh.
//   write_fill_flood PATH [OBJECTS]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/tds_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: write_fill_flood PATH [OBJECTS]\n");
        return 2;
    }
    const int objects = argc == 3 ? std::atoi(argv[2]) : 8;
    std::vector<tds::Mesh> meshes;
    for (int i = 0; i < objects; ++i) {
        tds::Mesh mesh;
        mesh.name = "Layer" + std::to_string(i);
        mesh.points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        tds::MaterialGroup group;
        group.material = "Paint";
        for (int f = 0; f < 65535; ++f) {
            mesh.faces.push_back(f % 2 == 0 ? tds::Triangle{{0, 1, 2}} : tds::Triangle{{0, 2, 3}});
            group.faces.push_back(uint16_t(f));
        }
        mesh.groups.push_back(group);
        meshes.push_back(mesh);
    }
    tds::Material paint;
    paint.name = "Paint";
    paint.r = 200, paint.g = 120, paint.b = 60;
    if (!tds::writeFile(argv[1], tds::modelFile({paint}, meshes))) {
        std::fprintf(stderr, "write_fill_flood: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
