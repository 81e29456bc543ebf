// Seed inputs of the importer fuzzer: small .3ds files covering every chunk kind the reader
// acts on. Built in code; the tests import them too.
#pragma once

#include <string>
#include <vector>

#include "tests/support/tds_writer.h"

struct FuzzSeed {
    std::string name;
    tds::Bytes bytes;
};

std::vector<FuzzSeed> import3dsSeeds();
