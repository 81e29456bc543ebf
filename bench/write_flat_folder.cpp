// Writes a folder of many small models, for bench/folder_bench.sh: COUNT files of 200
// triangles each in a grey material; with "texture" the material names TEXTURE.BMP, written
// beside them as texture.bmp, so that each lookup has to match the name ignoring case.
//   write_flat_folder FOLDER COUNT [texture]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/big_model.h"

namespace {

void put32(tds::Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// An 8 x 8 BMP of 24 bits a pixel, all of one colour.
tds::Bytes flatBmp() {
    const uint32_t side = 8, pixelBytes = side * side * 3;
    tds::Bytes bytes = {'B', 'M'};
    put32(bytes, 54 + pixelBytes);
    put32(bytes, 0);
    put32(bytes, 54);
    put32(bytes, 40);
    put32(bytes, side);
    put32(bytes, side);
    bytes.insert(bytes.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i) put32(bytes, 0);
    bytes.resize(bytes.size() + pixelBytes, 0x90);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    int count = argc >= 3 ? std::atoi(argv[2]) : 0;
    bool textured = argc == 4 && std::string(argv[3]) == "texture";
    if (count < 1 || argc > 4 || (argc == 4 && !textured)) {
        std::fprintf(stderr, "usage: write_flat_folder FOLDER COUNT [texture]\n");
        return 2;
    }
    const std::string folder = argv[1];
    tds::Mesh mesh = bench::gridMesh("Grid", 11, 11, 200);
    mesh.groups = {{"Grey", {}}};
    for (size_t face = 0; face < mesh.faces.size(); ++face) mesh.groups[0].faces.push_back(uint16_t(face));
    tds::Bytes model = tds::modelFile({tds::Material{"Grey", 160, 160, 160, textured ? "TEXTURE.BMP" : ""}}, {mesh});
    if (textured && !tds::writeFile(folder + "/texture.bmp", flatBmp())) {
        std::fprintf(stderr, "write_flat_folder: cannot write into %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/model%05d.3ds", i);
        if (!tds::writeFile(folder + name, model)) {
            std::fprintf(stderr, "write_flat_folder: cannot write %s%s\n", argv[1], name);
            return 1;
        }
    }
    return 0;
}
