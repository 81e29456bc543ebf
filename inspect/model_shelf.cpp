#include "inspect/model_shelf.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "inspect/model_read_ahead.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "state/globals.h"
#include "view/frame_input.h"

namespace {

// Every texture of the model: those of the table and, for materials past it or drawn by
// material groups, those of the materials (shared names are deleted once, unknown ones ignored).
void deleteTexturesOf(const Model& model) {
    std::vector<GLuint> names(std::begin(model.textureIds), std::end(model.textureIds));
    for (const MaterialTexture& texture : model.materialTextures) names.push_back(texture.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    glDeleteTextures(GLsizei(names.size()), names.data());
}

}  // namespace

std::string fileTitle(const std::string& path, ModelLoadProblem problem) {
    std::string problemText = loadProblemText(problem);
    return "Vertiko - " + platform::titleText(platform::fileNameOf(path)) +
           (problemText.empty() ? "" : " (" + problemText + ")");
}

ModelShelf::ModelShelf(FileList& files, const ModelOptions& options, bool fitToView)
    : files(files), modelOptions(options), fitToView(fitToView) {}

ModelShelf::~ModelShelf() {
    while (!loaded.empty()) unloadLeastRecentlyShown();
}

void ModelShelf::handleKeys(FrameInput& input) {
    const char order[] = "1234567890";
    for (size_t i = 0; order[i]; ++i) {
        if (input.down(order[i])) {
            if (i < files.paths.size()) showFile(i);
            break;
        }
    }
    size_t count = files.paths.size();
    if (input.consume(VK_SPACE)) showFile((files.shown + 1) % count);
    if (input.consume(VK_BACK)) showFile((files.shown + count - 1) % count);
    if (input.consume('U')) files.yUp[files.shown] = !files.yUp[files.shown];
}

Model* ModelShelf::shownModel() {
    Loaded* entry = find(files.shown);
    if (!entry) entry = &load(files.shown);
    entry->lastShown = ++showings;
    setTitle(fileTitle(files.paths[files.shown], entry->problem));
    return entry->model;
}

const ModelFit* ModelShelf::shownFit() {
    const Loaded* entry = find(files.shown);
    if (!entry || !fitToView) return nullptr;
    return &entry->fit;
}

const ModelFacts* ModelShelf::shownFacts() {
    const Loaded* entry = find(files.shown);
    return entry ? &entry->facts : nullptr;
}

ModelShelf::Loaded* ModelShelf::find(size_t index) {
    for (Loaded& entry : loaded)
        if (entry.index == index) return &entry;
    return nullptr;
}

// A file that is not a regular file (a FIFO would block, a device would be read) is never
// opened; it shows as one that cannot be read.
ModelShelf::Loaded& ModelShelf::load(size_t index) {
    if (int(loaded.size()) >= loadedAtMost) unloadLeastRecentlyShown();
    const std::string& path = files.paths[index];
    Loaded entry{index, nullptr, ModelLoadProblem::CannotOpen, ModelFit(), 0, ModelFacts()};
    ReadModel read;
    if (!takeReadAhead(path, read)) read = readModelFile(path, modelOptions);
    if (read.model) {
        entry.model = read.model;
        entry.model->addTexturesAndPrepare();
        entry.model->compileAtSecondDraw = true;
        entry.problem = entry.model->loadProblem();
        entry.fit = read.fit;
        if (!files.upSettled[index]) files.yUp[index] = entry.fit.yUpShown;
        files.upSettled[index] = true;
        entry.facts = factsOf(path, *entry.model, read.box);
        // The facts and the fit keep the file's units; the drawing takes the fit's.
        if (fitToView) scaleForDrawing(entry.model->modelData, entry.fit);
    } else {
        entry.facts.fileName = platform::fileNameOf(path);
        std::fprintf(stderr, "vertiko: %s: not a regular file\n",
                     platform::escapedText(path).c_str());
    }
    entry.facts.problem = entry.problem;
    loaded.push_back(entry);
    return loaded.back();
}

// Its display lists go with the model, its textures here (the context is current).
void ModelShelf::unloadLeastRecentlyShown() {
    size_t oldest = 0;
    for (size_t i = 1; i < loaded.size(); ++i)
        if (loaded[i].lastShown < loaded[oldest].lastShown) oldest = i;
    if (Model* model = loaded[oldest].model) {
        deleteTexturesOf(*model);
        delete model;
    }
    loaded.erase(loaded.begin() + long(oldest));
}

void ModelShelf::setTitle(const std::string& newTitle) {
    if (newTitle == title) return;
    title = newTitle;
    SetWindowTextA(hWnd, title.c_str());
}
