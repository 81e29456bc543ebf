// Reads one .3ds file into a ModelData and computes its vertex normals.
#pragma once

#include <cstdio>

#include "import3ds/model_data.h"

class ModelImporter {
public:
    ModelImporter();
    ~ModelImporter();
    ModelImporter(const ModelImporter&) = delete;
    ModelImporter& operator=(const ModelImporter&) = delete;

    // Reads the file at path into model (empty) and computes the normals. Problems are shown
    // in message boxes; the caller learns nothing.
    void import(ModelData& model, const char* path);
};
