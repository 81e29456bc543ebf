// Many .3ds files converted to glTF from one run, each in a worker process of its own:
// vertiko --convert OUT PATH..., OUT a folder (OUT/NAME.glb) or a template with "{name}" and
// optionally "{dir}" ending in .glb or .gltf.
#pragma once

#include <cstdio>

#include "options/batch_options.h"

// Every file of batch.paths converted to its name after batch.output, the file's Y axis up
// when yUp. Progress and failures go to err (a progress line when err is a terminal). The exit
// status: 0 when every file was converted, 1 when any was not or the names cannot be settled
// (a clash, a name outside the folder, a folder that cannot be made); then nothing is written.
int runConvertBatch(const BatchOptions& batch, bool yUp, FILE* err);
