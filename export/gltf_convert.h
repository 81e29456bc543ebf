// A .3ds file converted to glTF 2.0 without any window or display: read as the viewer reads a
// file opened by name (its smoothing groups, materials and textures near the model) and written
// as one binary file (.glb, everything in it) or as JSON (.gltf) with its .bin and pictures
// beside it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/material_drawing.h"

struct ConvertRequest {
    std::string model;   // the .3ds file
    std::string output;  // ends in .glb or .gltf, in any letter case
    // The file's Y axis is up: no turn (false: its Z axis up, turned to glTF's Y up).
    bool yUp = false;
    uint64_t pictureBytes = pictureBytesPerModel;
};

// Whether the name ends in .glb or .gltf (in any letter case).
bool isGltfName(const std::string& path);
// Whether it names the binary form (.glb).
bool isBinaryGltfName(const std::string& path);

// Why the request's destination cannot be written, before anything is read: a name that is not
// .glb or .gltf, an existing destination (or, for .gltf, its .bin) that is not a regular file
// or that is the model file itself. Empty when it can.
std::string convertDestinationProblem(const ConvertRequest& request);

// Converts the file. False when nothing was written: fileProblem then says what is wrong with
// the file ("not a .3ds file", ...), or error why the result cannot be written. Lines about
// textures and left-out faces go to err; the conversion goes on after them.
bool convertToGltf(const ConvertRequest& request, FILE* err, std::string& fileProblem,
                   std::string& error);

// vertiko --convert OUT FILE: the exit status, 0 when written; 1, with a message on err, when
// the destination is refused, the file is no regular file or no .3ds file, or the result
// cannot be written.
int convertModelFile(const ConvertRequest& request, FILE* err);
