#include "scene/model_picture.h"

#include <sys/stat.h>

#include <GL/gl.h>

#include <cerrno>
#include <cstring>

#include "model/model.h"
#include "platform/headless/headless_gl.h"
#include "platform/png_file.h"
#include "scene/camera.h"
#include "scene/model_shelf.h"
#include "scene/scene.h"

namespace {

bool sideInRange(int side) { return side >= 1 && side <= largestPictureSide; }

// Why a path is no file to read, or empty when it is a regular file. A FIFO would block and a
// device would be read without end, so only regular files are opened.
std::string notAFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    return "";
}

const char* problemText(ModelLoadProblem problem) {
    return problem == ModelLoadProblem::NotA3ds ? "not a .3ds file" : "cannot be read";
}

bool renderInOwnContext(const ViewerOptions& options, ModelLoadProblem& problem,
                        std::vector<unsigned char>& rgb, int& width, int& height,
                        std::string& error) {
    headless::PbufferContext context;
    if (!context.create(options.pictureWidth, options.pictureHeight, error) ||
        !context.makeCurrent(error))
        return false;
    drawModelPicture(options, problem);
    if (problem == ModelLoadProblem::None &&
        !headless::readCurrentPixels(width, height, rgb)) {
        error = "the picture cannot be read back";
        return false;
    }
    return true;
}

}  // namespace

// The steps and their order are those of the scene's construction and of its first frame with
// files opened by name, where the model is imported after the camera's first update.
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem) {
    int width = options.pictureWidth, height = options.pictureHeight;
    setupOrthoViewport(width, height);
    setFixedGlState();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadPerspective(width, height);
    glLoadIdentity();
    Camera camera(Camera::AwayFromCursor{});
    camera.updateWithoutInput();
    glEnable(GL_LIGHTING);

    Model model(options.modelPaths.at(0).c_str(), options.model);
    // One picture draws once: from the model's arrays, no list compiled.
    model.compileAtSecondDraw = true;
    problem = model.loadProblem();
    if (problem != ModelLoadProblem::None) return;
    ModelFit fit = fitOf(model.modelData);
    drawFileModel(&model, camera, options.startYUp, options.fitToView ? &fit : nullptr, false);
    glFinish();
}

int writeModelPicture(const ViewerOptions& options, FILE* err) {
    if (!sideInRange(options.pictureWidth) || !sideInRange(options.pictureHeight)) {
        std::fprintf(err, "vertiko: the picture's size must be 1 to %d pixels on each side\n",
                     largestPictureSide);
        return 1;
    }
    if (options.modelPaths.size() != 1) {
        std::fprintf(err, "vertiko: a picture shows exactly one file\n");
        return 1;
    }
    const std::string& path = options.modelPaths[0];
    std::string why = notAFile(path);
    if (!why.empty()) {
        std::fprintf(err, "vertiko: %s: %s; no picture written\n", path.c_str(), why.c_str());
        return 1;
    }
    ModelLoadProblem problem = ModelLoadProblem::None;
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    std::string error;
    if (!renderInOwnContext(options, problem, rgb, width, height, error)) {
        std::fprintf(err, "vertiko: no picture of %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (problem != ModelLoadProblem::None) {
        std::fprintf(err, "vertiko: %s: %s; no picture written\n", path.c_str(),
                     problemText(problem));
        return 1;
    }
    if (!platform::writePngFile(options.picturePath.c_str(), width, height, 3, rgb.data(), true,
                                error)) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n", options.picturePath.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}
