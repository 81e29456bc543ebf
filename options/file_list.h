// The files opened by name, which one is shown and which way up each is; kept by the shell so
// that it outlives every scene (F1 re-creates the scene, the list stays).
#pragma once

#include <string>
#include <vector>

struct FileList {
    std::vector<std::string> paths;
    // Per file: shown with the file's Y axis up (false: Z up, the default turn).
    std::vector<bool> yUp;
    // Per file: its axis is settled (false: the model shows it when it is first read).
    std::vector<bool> upSettled;
    size_t shown = 0;

    explicit FileList(const std::vector<std::string>& files = {}, bool startYUp = false,
                      bool upFromModel = false)
        : paths(files), yUp(files.size(), startYUp), upSettled(files.size(), !upFromModel) {}
    bool empty() const { return paths.empty(); }
};
