#include "tests/import3ds/import_helpers.h"

#include <gtest/gtest.h>

#include "import3ds/importer.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// A folder of the process's own under the temporary folder, made on first use and removed
// with everything in it when the process exits.
const std::string& processFolder() {
    static const std::string folder = [] {
        std::string made = demo::makeTemporaryFolder();
        if (!made.empty()) removeFolderAtExit(made);
        return made;
    }();
    return folder;
}

}  // namespace

std::string tempPath(const std::string& name) {
    static int counter = 0;
    return processFolder() + "/" + std::to_string(++counter) + "-" + name;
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
