/*
 * Writes bytes to a temporary file, imports it and keeps the boxes shown. importPath resets the
 * scripted backend first, so the boxes belong to that import alone.
 */
#include "tests/import3ds/import_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "import3ds/importer.h"

std::string tempPath(const std::string& name) {
    static int counter = 0;
    // The process id separates test processes running side by side, the counter the calls within
    // one.
    return testing::TempDir() + "import3ds-" + std::to_string(getpid()) + "-" +
           std::to_string(++counter) + "-" + name;
}

Imported::Imported(const tds::Bytes& bytes, bool byGroups) {
    std::string filePath = tempPath("fixture.3ds");
    EXPECT_TRUE(tds::writeFile(filePath, bytes)) << filePath;
    importPath(filePath, byGroups);
    std::remove(filePath.c_str());
}

void Imported::importPath(const std::string& filePath, bool byGroups) {
    path = filePath;
    scripted::reset();
    ModelImporter importer;
    importer.smoothsByGroups = byGroups;
    importer.import(model, path.c_str());
    boxes = scripted::boxes();
}
