// The models of files opened by name: each imported when it is first shown, a few kept loaded,
// the keys that page through the list, the fitting to the view and the window title.
#pragma once

#include <string>
#include <vector>

#include "import3ds/model_data.h"
#include "inspect/facts_panel.h"
#include "inspect/model_fit.h"
#include "model/model_options.h"
#include "options/file_list.h"

class FrameInput;
class Model;

// "Vertiko - NAME", NAME the file's name without its folders, with the problem, if any.
std::string fileTitle(const std::string& path, ModelLoadProblem problem);

class ModelShelf {
public:
    // Models loaded at the same time, at most; the least recently shown one goes first.
    static constexpr int loadedAtMost = 4;

    ModelShelf(FileList& files, const ModelOptions& options, bool fitToView);
    ~ModelShelf();
    ModelShelf(const ModelShelf&) = delete;
    ModelShelf& operator=(const ModelShelf&) = delete;

    // 1 to 9 and 0 show files 1 to 10 (held, the first in that order wins); Space the next
    // file, Backspace the one before, both wrapping; U turns the shown file's up axis. Space,
    // Backspace and U act once per key-down.
    void handleKeys(FrameInput& input);
    // The shown file's model, imported now when it is not loaded; null when the file could not
    // be read. Gives the window the shown file's title.
    Model* shownModel();
    bool shownYUp() const { return files.yUp[files.shown]; }
    // The shown model's fit; null when models are not fitted or the shown file is not loaded.
    const ModelFit* shownFit();
    // The shown file's facts (for one that could not be read, its name and problem); null when
    // it is not loaded.
    const ModelFacts* shownFacts();
    int loadedCount() const { return int(loaded.size()); }

private:
    struct Loaded {
        size_t index;
        Model* model;  // null: the file is not a regular file
        ModelLoadProblem problem;
        ModelFit fit;
        unsigned long lastShown;
        ModelFacts facts;
    };

    FileList& files;
    ModelOptions modelOptions;
    bool fitToView;
    std::vector<Loaded> loaded;
    unsigned long showings = 0;
    std::string title;

    Loaded& load(size_t index);
    Loaded* find(size_t index);
    void unloadLeastRecentlyShown();
    void showFile(size_t index) { files.shown = index; }
    void setTitle(const std::string& newTitle);
};
