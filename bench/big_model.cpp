/*
 * Builds benchmark models in memory: points and triangles go into meshes first, then
 * tds::modelFile turns these and one grey material into file bytes. The large file repeats one
 * grid builder, while the file of small objects fills its meshes directly. Nothing is random, so
 * equal arguments give equal models.
 */
#include "bench/big_model.h"

#include <vector>

namespace bench {

tds::Mesh gridMesh(const std::string& name, int columns, int rows, int faceCount, float xOffset) {
    tds::Mesh mesh;
    mesh.name = name;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            float x = float(c), y = float(r);
            mesh.points.push_back({x + xOffset, y, 0.3f * float((c * 7 + r * 3) % 11)});
            mesh.uvs.push_back({x / float(columns), y / float(rows)});
        }
    // Both loops stop at faceCount, which may fall inside a cell: 65,535 is odd, so the last cell
    // gets one triangle. A 256 x 130 grid has room for 65,790.
    for (int r = 0; r + 1 < rows && int(mesh.faces.size()) < faceCount; ++r)
        for (int c = 0; c + 1 < columns && int(mesh.faces.size()) < faceCount; ++c) {
            // Vertex numbers are 16 bits wide, so columns * rows must not exceed 65,536.
            uint16_t a = uint16_t(r * columns + c), b = uint16_t(a + 1);
            uint16_t d = uint16_t(a + columns), e = uint16_t(d + 1);
            mesh.faces.push_back({a, b, e});
            if (int(mesh.faces.size()) < faceCount) mesh.faces.push_back({a, e, d});
        }
    return mesh;
}

tds::Bytes bigModelFile() {
    std::vector<tds::Mesh> meshes;
    for (int i = 0; i < bigModelObjects; ++i)
        meshes.push_back(gridMesh("Part" + std::to_string(i), 256, 130, bigModelFacesPerObject));
    return tds::modelFile({tds::Material{"Stone", 128, 128, 128, "STONE.JPG"}}, meshes);
}

tds::Bytes manyObjectsFile(int objects) {
    std::vector<tds::Mesh> meshes;
    for (int i = 0; i < objects; ++i) {
        tds::Mesh mesh;
        mesh.name = "Bit" + std::to_string(i);
        // Object 250 lands at x = 50, y = 2.
        float x = float(i % 100), y = float(i / 100);
        mesh.points = {{x, y, 0}, {x + 0.8f, y, 0}, {x, y + 0.8f, 0.3f}};
        mesh.faces = {{0, 1, 2}};
        mesh.groups = {{"Stone", {0}}};
        meshes.push_back(mesh);
    }
    return tds::modelFile({tds::Material{"Stone", 128, 128, 128, ""}}, meshes);
}

}  // namespace bench
