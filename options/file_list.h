// The files opened by name, which one is shown and which way up each is; kept by the shell so
// that it outlives every scene (F1 re-creates the scene, the list stays).
#pragma once

#include <string>
#include <vector>

struct FileList {
    std::vector<std::string> paths;
    // Per file: shown with the file's Y axis up (false: Z up, the default turn).
    std::vector<bool> yUp;
    size_t shown = 0;

    explicit FileList(const std::vector<std::string>& files = {}, bool startYUp = false)
        : paths(files), yUp(files.size(), startYUp) {}
    bool empty() const { return paths.empty(); }
};
