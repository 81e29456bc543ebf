// A fresh working folder for one test: created empty, made the current directory, and removed
// with everything in it afterwards (at the latest when the process exits).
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

// Removes folder, with everything in it, when this process exits by returning from main or
// calling exit() (as a death test's child does, leaving its test's objects in place), unless
// forgetFolderAtExit(folder) came first. A forked child that exits leaves its parent's alone.
void removeFolderAtExit(const std::string& folder);
void forgetFolderAtExit(const std::string& folder);

// The whole content of a stream, read from its current position to its end.
std::string readAll(FILE* file);
