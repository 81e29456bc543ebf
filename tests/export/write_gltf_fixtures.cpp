// Writes the glTF fixtures into a folder, with expected.json: for each fixture its name and
// what its converted file holds (meshes, triangles, materials, images), for the clients'
// checks under node.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

#include "tests/export/gltf_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_gltf_fixtures FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    nlohmann::json expected = nlohmann::json::array();
    for (const gltffixture::Fixture& fixture : gltffixture::writeFixtures(folder))
        expected.push_back({{"name", fixture.name},
                            {"meshes", fixture.meshes},
                            {"triangles", fixture.triangles},
                            {"materials", fixture.materials},
                            {"images", fixture.images}});
    std::ofstream out(folder + "/expected.json");
    out << expected.dump(2) << '\n';
    return out ? 0 : 1;
}
