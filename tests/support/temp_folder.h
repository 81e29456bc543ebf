// A fresh working folder for one test: created empty, made the current directory, and removed
// with everything in it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes a file (folders on the way are created), relative to the folder.
    void write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const;
    void write(const std::string& relativePath, const std::string& bytes) const;
    void makeFolder(const std::string& relativePath) const;
    const std::string& path() const { return root; }

private:
    std::string root;
    std::string previous;
};

// The whole content of a stream, read from its current position to its end.
std::string readAll(FILE* file);
