// Importing fixtures: bytes written to a temporary file, imported with the scripted backend,
// the model's arrays released at the end.
#pragma once

#include <string>
#include <vector>

#include "import3ds/model_data.h"
#include "platform/scripted/scripted.h"
#include "tests/support/tds_writer.h"

// A fresh path in a temporary folder of the process, removed with it when the process exits.
std::string tempPath(const std::string& name);

struct Imported {
    Imported() = default;
    // byGroups: read as for files opened by name, normals by smoothing groups.
    explicit Imported(const tds::Bytes& bytes, bool byGroups = false);
    ~Imported() { releaseModelData(model); }
    Imported(const Imported&) = delete;
    Imported& operator=(const Imported&) = delete;

    // Imports the file at path; boxes are those the import showed.
    void importPath(const std::string& filePath, bool byGroups = false);

    std::string path;
    ModelData model;
    std::vector<scripted::Box> boxes;
};
