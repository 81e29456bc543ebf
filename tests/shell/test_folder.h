// A temporary working folder with a data/ subfolder, removed at the end of the test.
#pragma once

#include <filesystem>
#include <string>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    void write(const std::string& relativePath, const std::string& bytes) const;

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};
