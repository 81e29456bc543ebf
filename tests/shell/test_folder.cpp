/*
 * Makes a uniquely named folder under the system's temporary directory the working directory for
 * the object's lifetime, so relative paths resolve inside it.
 */
#include "tests/shell/test_folder.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

TestFolder::TestFolder() : previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vertiko-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "data");
    std::filesystem::current_path(root);
}

TestFolder::~TestFolder() {
    // Goes back first, so that the folder being deleted is no longer the working directory.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void TestFolder::write(const std::string& relativePath, const std::string& bytes) const {
    std::filesystem::path path = root / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
