#include "scene/model_picture.h"

#include <sys/stat.h>

#include <GL/gl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include "import3ds/importer.h"
#include "model/material_drawing.h"
#include "model/model.h"
#include "platform/headless/headless_gl.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"
#include "scene/camera.h"
#include "scene/picture_layers.h"
#include "scene/model_shelf.h"
#include "scene/scene.h"

namespace {

// Why a path is no file to read, or empty when it is a regular file. A FIFO would block and a
// device would be read without end, so only regular files are opened.
std::string notAFile(const std::string& path, long long& bytes) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    bytes = status.st_size;
    return "";
}

// The first frame's fixed state, projection and camera, up to where the model is read.
void beginPicture(int width, int height, Camera& camera) {
    setupOrthoViewport(width, height);
    setFixedGlState();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadPerspective(width, height);
    glLoadIdentity();
    camera.updateWithoutInput();
    glEnable(GL_LIGHTING);
}

bool hasTransparentMaterial(const ModelData& data) {
    for (const MaterialInfo& material : data.materials)
        if (material.transparency > 0) return true;
    return false;
}

// Objects [first, end) of the file, by their index in it.
struct ObjectRun {
    int32_t first = 0;
    int32_t end = INT32_MAX;
};

// Reads the file again, drawing each object of the run as soon as it is read (in file order,
// as the whole model's opaque batches go) and releasing its arrays at once; the objects outside
// the run are skipped unread. The object is drawn from a model of that one object and every
// material of the file, whose material numbers are those of the file. Returns the problem of
// this reading.
ModelLoadProblem drawObjectsAsRead(const std::string& path, std::vector<MaterialInfo>& materials,
                                   const std::vector<MaterialTexture>& textures, ObjectRun run,
                                   CornerPieces pieces) {
    ModelData single;
    single.materials.swap(materials);
    single.materialCount = int32_t(single.materials.size());
    single.objectCount = 1;
    single.objects.resize(1);
    ModelImporter importer;
    importer.quiet = true;
    importer.objectWanted = [run](int32_t index) { return index >= run.first && index < run.end; };
    importer.objectRead = [&](ModelData&, MeshObject& object) {
        std::swap(single.objects[0], object);
        drawFaceBatches(single, planFaceBatches(single), textures, false, true, pieces);
        releaseObjectArrays(single.objects[0]);
        single.objects[0] = MeshObject();
    };
    ModelData read;
    importer.import(read, path.c_str());
    releaseModelData(read);
    materials.swap(single.materials);
    if (importer.fileNotOpened) return ModelLoadProblem::CannotOpen;
    if (importer.notA3ds) return ModelLoadProblem::NotA3ds;
    return ModelLoadProblem::None;
}

// The GL state the survey's picture starts from, in the current context: the first frame's up
// to the model, the model placed and fitted.
void beginSurveyedPicture(const ViewerOptions& options, const ModelSurvey& survey) {
    Camera camera(Camera::AwayFromCursor{});
    beginPicture(options.pictureWidth, options.pictureHeight, camera);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    drawFileModel(nullptr, camera, options.startYUp, options.fitToView ? &survey.fit : nullptr,
                  false);
}

bool readBack(std::vector<unsigned char>& rgb, int& width, int& height, std::string& error) {
    if (headless::readCurrentPixels(width, height, rgb)) return true;
    error = "the picture cannot be read back";
    return false;
}

bool renderInOwnContext(const ViewerOptions& options, ModelLoadProblem& problem,
                        std::vector<unsigned char>& rgb, int& width, int& height,
                        std::string& error) {
    headless::PbufferContext context;
    if (!context.create(options.pictureWidth, options.pictureHeight, error) ||
        !context.makeCurrent(error))
        return false;
    drawModelPicture(options, problem);
    return problem != ModelLoadProblem::None || readBack(rgb, width, height, error);
}

// Contexts beside the picture's own that draw parts of a file of fileBytes: a large file's
// objects are spread over several, each transforming its own on a thread of its own. Only for
// pictures small enough that each part's buffers are cheap.
int helperContextsFor(long long fileBytes, int width, int height) {
    if (fileBytes < smallestFileInParts) return 0;
    if (uint64_t(width) * uint64_t(height) > largestPictureInParts) return 0;
    return contextsInParts - 1;
}

// The file is surveyed while the contexts are being created on a thread of their own (neither
// needs the other), and its arrays are gone again before the drawing takes its memory.
bool renderSurveyed(const ViewerOptions& options, long long fileBytes, ModelLoadProblem& problem,
                    std::vector<unsigned char>& rgb, int& width, int& height,
                    std::string& error) {
    headless::PbufferContext context;
    std::vector<headless::PbufferContext> helpers(size_t(
        helperContextsFor(fileBytes, options.pictureWidth, options.pictureHeight)));
    bool created = false;
    std::string creationError;
    std::thread creation([&] {
        created = context.create(options.pictureWidth, options.pictureHeight, creationError);
        std::string helperError;
        for (size_t i = 0; created && i < helpers.size(); ++i)
            if (!helpers[i].create(options.pictureWidth, options.pictureHeight, helperError,
                                   &context))
                break;
    });
    ModelSurvey survey;
    surveyModel(options, survey);
    creation.join();
    problem = survey.problem;
    if (problem != ModelLoadProblem::None) return true;
    if (!created) {
        error = creationError;
        return false;
    }
    if (!context.makeCurrent(error)) return false;
    std::vector<headless::PbufferContext*> ready;
    for (headless::PbufferContext& helper : helpers)
        if (helper.ok()) ready.push_back(&helper);
    if (!ready.empty() && drawsInParts(survey))
        return drawPictureInParts(options, survey, context, ready, rgb, width, height, problem,
                                  error);
    drawSurveyedPicture(options, survey, problem);
    return problem != ModelLoadProblem::None || readBack(rgb, width, height, error);
}

}  // namespace

ModelSurvey::~ModelSurvey() { releaseModelData(data); }

bool surveyDraws(const ModelOptions& options) {
    return options.materialGroups && options.textures == ModelOptions::Textures::NearModel;
}

void surveyModel(const ViewerOptions& options, ModelSurvey& survey) {
    ModelImporter importer;
    importer.messageBoxes = options.model.messageBoxes;
    importer.import(survey.data, options.modelPaths.at(0).c_str());
    if (importer.fileNotOpened) survey.problem = ModelLoadProblem::CannotOpen;
    if (importer.notA3ds) survey.problem = ModelLoadProblem::NotA3ds;
    survey.arraysTooLarge = importer.arraysTooLarge;
    survey.fit = fitOf(survey.data);
    survey.streamed = !hasTransparentMaterial(survey.data);
    for (const MeshObject& object : survey.data.objects)
        survey.objectFaces.push_back(object.faces ? object.numFaces : 0);
    if (!survey.streamed) return;
    releaseModelData(survey.data);
    std::vector<MeshObject>().swap(survey.data.objects);
    survey.data.objectCount = 0;
}

// The steps and their order are those of the scene's construction and of its first frame with
// files opened by name, where the model is imported after the camera's first update.
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem) {
    Camera camera(Camera::AwayFromCursor{});
    beginPicture(options.pictureWidth, options.pictureHeight, camera);

    Model model(options.modelPaths.at(0).c_str(), options.model);
    // One picture draws once: from the model's arrays, no list compiled.
    model.compileAtSecondDraw = true;
    problem = model.loadProblem();
    if (problem != ModelLoadProblem::None) return;
    ModelFit fit = fitOf(model.modelData);
    drawFileModel(&model, camera, options.startYUp, options.fitToView ? &fit : nullptr, false);
    glFinish();
}

// What the model's construction and first solid draw issue, with the survey's materials and
// either its whole model or the objects as the file is read again.
void drawSurveyedPicture(const ViewerOptions& options, ModelSurvey& survey,
                         ModelLoadProblem& problem) {
    const std::string& path = options.modelPaths.at(0);
    std::vector<MaterialTexture> textures;
    problem = survey.problem;
    if (problem == ModelLoadProblem::None) textures = loadNearModelTextures(path, survey.data);
    beginSurveyedPicture(options, survey);
    if (problem != ModelLoadProblem::None) return;
    if (survey.streamed)
        problem = drawObjectsAsRead(path, survey.data.materials, textures, ObjectRun(),
                                    CornerPieces());
    else
        drawFaceBatches(survey.data, planFaceBatches(survey.data), textures, false, true);
    glFinish();
}

bool drawsInParts(const ModelSurvey& survey) {
    return survey.problem == ModelLoadProblem::None && survey.streamed &&
           !survey.arraysTooLarge && survey.objectFaces.size() > 1 &&
           survey.objectFaces.size() <= mostObjectsInParts &&
           survey.data.materials.size() <= mostMaterialsInParts && headless::alphaBits() > 0;
}

namespace {

// One run of objects drawn in a context of its own, on a thread of its own.
struct PartDrawing {
    ObjectRun run;
    std::vector<MaterialInfo> materials;
    headless::PbufferContext* context = nullptr;
    ModelLoadProblem problem = ModelLoadProblem::None;
    std::string error;
};

// Small pieces, few of them waiting: each context's driver holds little of what it has sent.
CornerPieces piecesOfParts() {
    CornerPieces pieces;
    pieces.triangles = partPieceTriangles;
    if (canWaitForPieces()) pieces.inFlight = partPiecesInFlight;
    return pieces;
}

// Draws the part and leaves its context current nowhere, everything drawn.
void drawPart(const ViewerOptions& options, const ModelSurvey& survey,
              const std::vector<MaterialTexture>& textures, PartDrawing& part) {
    if (!part.context->makeCurrent(part.error)) return;
    beginSurveyedPicture(options, survey);
    part.problem = drawObjectsAsRead(options.modelPaths.at(0), part.materials, textures,
                                     part.run, piecesOfParts());
    glFinish();
    headless::releaseCurrent();
}

std::vector<PartDrawing> partsOf(const ModelSurvey& survey,
                                 const std::vector<headless::PbufferContext*>& helpers) {
    std::vector<int32_t> starts = splitObjects(survey.objectFaces, int(helpers.size()) + 1);
    std::vector<PartDrawing> parts(starts.size() - 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        // The last run takes whatever the file holds past the objects surveyed.
        parts[i].run = ObjectRun{starts[i], i + 1 < parts.size() ? starts[i + 1] : INT32_MAX};
        if (i == 0) continue;
        parts[i].context = helpers[i - 1];
        parts[i].materials = survey.data.materials;
    }
    return parts;
}

}  // namespace

bool drawPictureInParts(const ViewerOptions& options, ModelSurvey& survey,
                        headless::PbufferContext& context,
                        const std::vector<headless::PbufferContext*>& helpers,
                        std::vector<unsigned char>& rgb, int& width, int& height,
                        ModelLoadProblem& problem, std::string& error) {
    problem = survey.problem;
    std::vector<MaterialTexture> textures =
        loadNearModelTextures(options.modelPaths.at(0), survey.data);
    // The other contexts draw with these textures: they are complete before any of them draws.
    glFinish();
    std::vector<PartDrawing> parts = partsOf(survey, helpers);
    std::vector<std::thread> threads;
    for (size_t i = 1; i < parts.size(); ++i)
        threads.emplace_back([&, i] { drawPart(options, survey, textures, parts[i]); });
    beginSurveyedPicture(options, survey);
    parts[0].problem = drawObjectsAsRead(options.modelPaths[0], survey.data.materials, textures,
                                         parts[0].run, piecesOfParts());
    for (std::thread& thread : threads) thread.join();
    std::vector<headless::PbufferContext*> later;
    for (PartDrawing& part : parts) {
        if (problem == ModelLoadProblem::None) problem = part.problem;
        if (error.empty()) error = part.error;
        if (part.context) later.push_back(part.context);
    }
    if (!error.empty()) return false;
    if (problem != ModelLoadProblem::None) return true;
    if (composeParts(context, later, rgb, width, height)) return true;
    error = "the picture cannot be read back";
    return false;
}

bool renderModelPicture(const ViewerOptions& options, PictureImage& picture,
                        std::string& fileProblem, std::string& error) {
    fileProblem.clear();
    error.clear();
    if (!pictureSideInRange(options.pictureWidth) || !pictureSideInRange(options.pictureHeight)) {
        error = "the picture's size is out of range";
        return false;
    }
    if (options.modelPaths.size() != 1) {
        error = "a picture shows exactly one file";
        return false;
    }
    long long fileBytes = 0;
    fileProblem = notAFile(options.modelPaths[0], fileBytes);
    if (!fileProblem.empty()) return false;
    ModelLoadProblem problem = ModelLoadProblem::None;
    bool rendered = surveyDraws(options.model)
                        ? renderSurveyed(options, fileBytes, problem, picture.rgb, picture.width,
                                         picture.height, error)
                        : renderInOwnContext(options, problem, picture.rgb, picture.width,
                                             picture.height, error);
    if (!rendered) return false;
    if (problem == ModelLoadProblem::None) return true;
    fileProblem = loadProblemText(problem);
    return false;
}

int writeModelPicture(const ViewerOptions& options, FILE* err) {
    if (!pictureSideInRange(options.pictureWidth) || !pictureSideInRange(options.pictureHeight)) {
        std::fprintf(err, "vertiko: the picture's size must be 1 to %d pixels on each side\n",
                     largestPictureSide);
        return 1;
    }
    if (options.modelPaths.size() != 1) {
        std::fprintf(err, "vertiko: a picture shows exactly one file\n");
        return 1;
    }
    std::string destination = platform::pictureDestinationProblem(options.picturePath.c_str());
    if (!destination.empty()) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n",
                     platform::escapedText(options.picturePath).c_str(), destination.c_str());
        return 1;
    }
    const std::string& path = options.modelPaths[0];
    PictureImage picture;
    std::string fileProblem, error;
    if (!renderModelPicture(options, picture, fileProblem, error)) {
        if (!fileProblem.empty())
            std::fprintf(err, "vertiko: %s: %s; no picture written\n",
                         platform::escapedText(path).c_str(), fileProblem.c_str());
        else
            std::fprintf(err, "vertiko: no picture of %s: %s\n",
                         platform::escapedText(path).c_str(), error.c_str());
        return 1;
    }
    if (!platform::writePngFile(options.picturePath.c_str(), picture.width, picture.height, 3,
                                picture.rgb.data(), true, error)) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n",
                     platform::escapedText(options.picturePath).c_str(), error.c_str());
        return 1;
    }
    return 0;
}
