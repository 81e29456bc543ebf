// A folder of one fuzzing process, for readers that open fixed relative paths (data/...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzfiles {

class WorkFolder {
public:
    // Creates $TMPDIR/<name>-<pid>/data; the folder goes away with the object.
    explicit WorkFolder(const char* name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return root; }
    // Writes the bytes to the relative path inside the folder; false on any failure.
    bool write(const char* relativePath, const uint8_t* data, size_t size) const;
    // The absolute path of a file inside the folder.
    std::string file(const char* relativePath) const { return root + "/" + relativePath; }
private:
    std::string root;
};

// Makes the folder the working directory while it lives, and restores the previous one after.
class InFolder {
public:
    explicit InFolder(const WorkFolder& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool ok() const { return entered; }
private:
    int previous = -1;
    bool entered = false;
};

}  // namespace fuzzfiles
