/*
 * Gives a fuzz target a private directory for its input and can make it the working directory, so
 * that readers of relative paths find that input. An InFolder should end before its WorkFolder,
 * whose destructor deletes the tree.
 */
#include "fuzz/fuzz_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzfiles {

WorkFolder::WorkFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    root = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/" + name + "-" +
           std::to_string(getpid());
    mkdir(root.c_str(), 0700);
    mkdir((root + "/data").c_str(), 0700);
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

bool WorkFolder::write(const char* relativePath, const uint8_t* data, size_t size) const {
    FILE* f = std::fopen(file(relativePath).c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose flushes buffered bytes, so a write error may surface only here; it runs even after a
    // short fwrite.
    return std::fclose(f) == 0 && ok;
}

InFolder::InFolder(const WorkFolder& folder) {
    previous = open(".", O_RDONLY | O_DIRECTORY);
    entered = previous >= 0 && chdir(folder.path().c_str()) == 0;
}

InFolder::~InFolder() {
    if (previous < 0) return;
    // Later inputs would resolve relative paths in the wrong directory, so a failed return ends
    // the process.
    if (entered && fchdir(previous) != 0) std::abort();
    close(previous);
}

}  // namespace fuzzfiles
