#include "scene/model_shelf.h"

#include <sys/stat.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/globals.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/shown_text.h"

namespace {

// The start camera stands this far from the origin and sees 45 degrees of height; a sphere of
// radius distance * sin(22.5 degrees) just touches the top and bottom of the view.
const double eyeDistance = 5.0;
const double halfViewAngle = 22.5 * 3.14159265358979323846 / 180.0;
const double filledShare = 0.9;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every texture of the model: those of the table and, for materials past it or drawn by
// material groups, those of the materials (shared names are deleted once, unknown ones ignored).
void deleteTexturesOf(const Model& model) {
    std::vector<GLuint> names(std::begin(model.textureIds), std::end(model.textureIds));
    for (const MaterialTexture& texture : model.materialTextures) names.push_back(texture.name);
    // unique drops only neighbouring repeats, hence the sort: 5, 3, 5 becomes 3, 5, 5 and then 3,
    // 5.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    glDeleteTextures(GLsizei(names.size()), names.data());
}

}  // namespace

ModelFit fitOf(const ModelData& data) {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    size_t counted = size_t(data.objectCount < 0 ? 0 : data.objectCount);
    size_t objects = std::min(counted, data.objects.size());
    for (size_t i = 0; i < objects; ++i) {
        const MeshObject& object = data.objects[i];
        for (int32_t v = 0; object.verts && v < object.numVerts; ++v) {
            const Vec3& p = object.verts[v];
            if (!finite(p)) continue;
            const double xyz[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                low[k] = any ? std::min(low[k], xyz[k]) : xyz[k];
                high[k] = any ? std::max(high[k], xyz[k]) : xyz[k];
            }
            any = true;
        }
    }
    ModelFit fit;
    if (!any) return fit;
    double squared = 0;
    for (int k = 0; k < 3; ++k) {
        fit.centre[k] = (low[k] + high[k]) / 2;
        squared += (high[k] - low[k]) * (high[k] - low[k]);
    }
    double radius = std::sqrt(squared) / 2;
    if (radius > 0 && std::isfinite(radius))
        fit.scale = filledShare * eyeDistance * std::sin(halfViewAngle) / radius;
    return fit;
}

std::string fileTitle(const std::string& path, ModelLoadProblem problem) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string problemText = loadProblemText(problem);
    return "Vertiko - " + platform::titleText(name) + (problemText.empty() ? "" : " (" + problemText + ")");
}

ModelShelf::ModelShelf(FileList& files, const ModelOptions& options, bool fitToView)
    : files(files), modelOptions(options), fitToView(fitToView) {}

// Unloading deletes textures, so the context must still be current when the shelf is destroyed.
ModelShelf::~ModelShelf() {
    while (!loaded.empty()) unloadLeastRecentlyShown();
}

void ModelShelf::handleKeys() {
    const char order[] = "1234567890";
    for (size_t i = 0; order[i]; ++i) {
        if (keys[int(order[i])]) {
            if (i < files.paths.size()) showFile(i);
            break;
        }
    }
    size_t count = files.paths.size();
    if (keys[VK_SPACE]) {
        keys[VK_SPACE] = 0;
        showFile((files.shown + 1) % count);
    }
    // Adding count first keeps the unsigned index from going below zero: with 3 files and index 0,
    // (0 + 3 - 1) % 3 gives 2. The list must not be empty here.
    if (keys[VK_BACK]) {
        keys[VK_BACK] = 0;
        showFile((files.shown + count - 1) % count);
    }
    if (keys['U']) {
        keys['U'] = 0;
        files.yUp[files.shown] = !files.yUp[files.shown];
    }
}

Model* ModelShelf::shownModel() {
    Loaded* entry = find(files.shown);
    if (!entry) entry = &load(files.shown);
    // A fresh entry carries 0 until this stamp makes it the newest, so the next load does not
    // evict it ahead of older ones.
    entry->lastShown = ++showings;
    setTitle(fileTitle(files.paths[files.shown], entry->problem));
    return entry->model;
}

const ModelFit* ModelShelf::shownFit() {
    const Loaded* entry = find(files.shown);
    if (!entry || !fitToView) return nullptr;
    return &entry->fit;
}

void applyFit(const ModelFit& fit) {
    glScaled(fit.scale, fit.scale, fit.scale);
    glTranslated(-fit.centre[0], -fit.centre[1], -fit.centre[2]);
    glEnable(GL_NORMALIZE);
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
    Loaded entry{index, nullptr, ModelLoadProblem::CannotOpen, ModelFit(), 0};
    if (platform::isRegularFile(path)) {
        entry.model = new Model(path.c_str(), modelOptions);
        entry.model->compileAtSecondDraw = true;
        entry.problem = entry.model->loadProblem();
        entry.fit = fitOf(entry.model->modelData);
    } else {
        std::fprintf(stderr, "vertiko: %s: not a regular file\n", platform::escapedText(path).c_str());
    }
    loaded.push_back(entry);
    return loaded.back();
}

// Its display lists go with the model, its textures here (the context is current).
void ModelShelf::unloadLeastRecentlyShown() {
    size_t oldest = 0;
    // With stamps 7, 4, 9, 5 the entry at index 1 goes.
    for (size_t i = 1; i < loaded.size(); ++i)
        if (loaded[i].lastShown < loaded[oldest].lastShown) oldest = i;
    if (Model* model = loaded[oldest].model) {
        // The texture names are read from the model, so this must come before its deletion.
        deleteTexturesOf(*model);
        delete model;
    }
    loaded.erase(loaded.begin() + long(oldest));
}

void ModelShelf::setTitle(const std::string& newTitle) {
    // shownModel passes a title at every call; only a changed one reaches the window.
    if (newTitle == title) return;
    title = newTitle;
    SetWindowTextA(hWnd, title.c_str());
}
