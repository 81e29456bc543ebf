// Seed inputs of the BMP and whole-model fuzzers, built in code from the fixture writers.
#pragma once

#include <string>
#include <vector>

#include "fuzz/import3ds_seeds.h"

// Every header kind, bit depth and row order the reader takes, padded widths, colour tables
// short and long, bit fields, and a few refused ones.
std::vector<FuzzSeed> bmpSeeds();
// The importer's seeds and models that reach the drawing guards: textured and untextured
// objects, a material id of -1, face indices past the vertices, missing texture coordinates.
std::vector<FuzzSeed> modelSeeds();
