// The vertex-normal pass written the direct way: for every vertex, a scan of every face.
// Kept beside the linear pass to compare the two bit for bit, in tests and benchmarks.
#pragma once

#include "import3ds/model_data.h"

void referenceVertexNormals(ModelData& model);
