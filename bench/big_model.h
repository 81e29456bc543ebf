// The million-triangle model of the benchmarks: 16 objects of 65,535 textured triangles each;
// and a file of many one-triangle objects.
#pragma once

#include <string>

#include "tests/support/tds_writer.h"

namespace bench {

const int bigModelObjects = 16;
const int bigModelFacesPerObject = 65535;

// A wavy grid of columns x rows vertices with texture coordinates, its first faceCount
// triangles, moved by xOffset along x.
tds::Mesh gridMesh(const std::string& name, int columns, int rows, int faceCount,
                   float xOffset = 0);

// The whole .3ds file: one material "Stone" (grey, texture STONE.JPG) and the 16 grids.
tds::Bytes bigModelFile();

// A file of `objects` objects of one triangle each, in rows of 100, with the same material.
tds::Bytes manyObjectsFile(int objects);

}  // namespace bench
