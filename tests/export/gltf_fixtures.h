// Small .3ds files (and their pictures) that the glTF conversion is checked on, by the C++
// test and by the glTF clients under node, with what each converted file holds.
#pragma once

#include <string>
#include <vector>

#include "tests/support/picture_writer.h"
#include "tests/support/tds_writer.h"

namespace gltffixture {

struct Fixture {
    std::string name;  // the .3ds file is NAME.3ds
    int meshes;
    int triangles;
    int materials;
    int images;
};

// The cube's eight corners and its twelve faces, wound outward.
std::vector<tds::Point> cubePoints();
std::vector<tds::Triangle> cubeFaces();
// The cube of one smoothing mask (one_mask.3ds), its corners multiplied by scale.
tds::Bytes roundCubeFile(float scale);
// The texture of the tiled fixture: 4 x 2 pixels, its alpha cutting the left half.
picturefile::Image decalImage();
// The tiling the tiled fixture stores.
const float decalUScale = 2, decalVScale = 3, decalUOffset = 0.25f, decalVOffset = 0.5f,
            decalRotation = 30;

// Writes every fixture into folder (which exists) and returns them.
std::vector<Fixture> writeFixtures(const std::string& folder);

}  // namespace gltffixture
