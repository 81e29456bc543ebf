#define GL_GLEXT_PROTOTYPES
#include "picture/model_picture.h"

#include <malloc.h>
#include <sys/stat.h>

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "import3ds/importer.h"
#include "inspect/background_drawing.h"
#include "inspect/file_model_drawing.h"
#include "inspect/model_shelf.h"
#include "inspect/orbit_camera.h"
#include "model/drawable_model.h"
#include "model/material_drawing.h"
#include "model/model.h"
#include "platform/deadline.h"
#include "platform/headless/headless_gl.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"
#include "view/camera.h"
#include "view/frame_input.h"
#include "view/frame_setup.h"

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

// Counts the samples the model's faces cover between its construction and covered(): none
// when no face reaches a pixel (every face broken, degenerate or cut away).
class CoveredSamples {
public:
    CoveredSamples() {
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
    }
    ~CoveredSamples() { glDeleteQueries(1, &query); }
    CoveredSamples(const CoveredSamples&) = delete;
    CoveredSamples& operator=(const CoveredSamples&) = delete;
    bool any() {
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        return samples > 0;
    }

private:
    GLuint query = 0;
};

// Deletes the model's textures once its picture is drawn (shared names once, none ignored),
// so that a kept context holds none of them for the next picture.
class TexturesDeletedAtEnd {
public:
    explicit TexturesDeletedAtEnd(const DrawableModel& model) : model(model) {}
    ~TexturesDeletedAtEnd() {
        std::vector<GLuint> names(std::begin(model.textureIds), std::end(model.textureIds));
        for (const MaterialTexture& texture : model.materialTextures) names.push_back(texture.name);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        names.erase(std::remove(names.begin(), names.end(), GLuint(0)), names.end());
        if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
    }
    TexturesDeletedAtEnd(const TexturesDeletedAtEnd&) = delete;
    TexturesDeletedAtEnd& operator=(const TexturesDeletedAtEnd&) = delete;

private:
    const DrawableModel& model;
};

// The first frame's fixed state, background, and the projection and camera that frame the
// model of the fit (null: not fitted).
void beginPicture(const ViewerOptions& options, Camera& camera, const ModelFit* fit, bool yUp) {
    setupOrthoViewport(options.pictureWidth, options.pictureHeight);
    setFixedGlState();
    beginStartView(options.pictureWidth, options.pictureHeight, options.background, camera, fit,
                   yUp);
    glEnable(GL_LIGHTING);
}

// The axis the picture has up: the one the options give, or the one the model shows.
bool upOf(const ViewerOptions& options, const ModelFit& fit) {
    return options.upFromModel ? fit.yUpShown : options.startYUp;
}

bool hasTransparentMaterial(const ModelData& data) {
    for (const MaterialInfo& material : data.materials)
        if (material.transparency > 0) return true;
    return false;
}

// Triangles are sent in small pieces, so that the rasteriser holds the work of few of them (at
// twice the picture's size each way, the work of a piece takes much memory).
const GLsizei trianglesPerPiece = 4096;

// An object of the file read again, and the batches it is drawn in.
struct PlannedObject {
    MeshObject object;
    std::vector<FaceBatch> batches;
};
typedef std::vector<PlannedObject> ObjectRun;

// Objects are handed over in runs of at least this many faces (or the file's last objects), so
// that small objects do not each wait for the other thread. An object counts at least one
// face, so that a run of objects without faces is no longer.
const int32_t facesPerRun = 4096;

// Hands runs of objects from the thread that reads them to the one that draws them: the
// reader waits until its run is taken before it reads on, so that at most two runs' arrays
// live at once (one being drawn, the next one read).
class ObjectHandover {
public:
    // Leaves the run in the slot (its arrays with it) and waits until it is taken; run is then
    // empty.
    void put(ObjectRun& run) {
        std::unique_lock<std::mutex> lock(mutex);
        slot.swap(run);
        full = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !full; });
    }
    // No run comes after those put so far.
    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        changed.notify_all();
    }
    // Waits for the next run and takes it into run, which must be empty; false once every run
    // has been taken.
    bool take(ObjectRun& run) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return full || finished; });
        if (!full) return false;
        run.swap(slot);
        full = false;
        changed.notify_all();
        return true;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    ObjectRun slot;
    bool full = false;
    bool finished = false;
};

// Reads the file, planning each object's batches as soon as it is read (ArrivalPlanner), and
// gives the objects to runRead in runs, in file order, their vertices as the fit draws them
// (null: not fitted, as they are). Returns the problem of this reading.
ModelLoadProblem readObjectRuns(const std::string& path, const std::vector<MaterialInfo>& materials,
                                const ModelOptions& modelOptions, const ModelFit* fit,
                                const std::function<void(ObjectRun&)>& runRead) {
    ArrivalPlanner planner(materials);
    ObjectRun run;
    int32_t runFaces = 0;
    ModelImporter importer;
    importer.quiet = true;
    importer.smoothsByGroups = modelOptions.smoothingGroups;
    importer.chunksEndWithTheirParent = modelOptions.chunksEndWithTheirParent;
    importer.keepsObjects = false;
    importer.objectRead = [&](ModelData&, MeshObject& object) {
        if (fit) scaleForDrawing(object, *fit);
        run.emplace_back();
        run.back().batches = planner.plan(object);
        std::swap(run.back().object, object);
        runFaces += std::max(run.back().object.numFaces, int32_t(1));
        if (runFaces < facesPerRun) return;
        runRead(run);
        runFaces = 0;
    };
    ModelData read;
    importer.import(read, path.c_str());
    releaseModelData(read);
    if (!run.empty()) runRead(run);
    if (importer.fileNotOpened) return ModelLoadProblem::CannotOpen;
    if (importer.notA3ds) return ModelLoadProblem::NotA3ds;
    return ModelLoadProblem::None;
}

// Hands each object of the run to the drawable model as it arrives, which draws it and
// releases its arrays at once; the run is then empty.
void drawRun(DrawableModel& drawable, ObjectRun& run) {
    for (PlannedObject& planned : run) drawable.drawArrivingObject(planned.object, planned.batches);
    run.clear();
}

// Reads the file again, handing each object to the drawable model as soon as it is read (in
// file order, as the whole model's opaque batches go). A file of more than one run is read on a
// thread of its own, a run ahead of the drawing; a smaller one has nothing to read ahead. The
// objects are drawn as the fit draws them (null: not fitted). Returns the problem of this
// reading.
ModelLoadProblem drawObjectsAsRead(const std::string& path, DrawableModel& drawable,
                                   const ModelOptions& modelOptions, const ModelFit* fit,
                                   int64_t faces) {
    const std::vector<MaterialInfo>& materials = drawable.modelData.materials;
    auto draw = [&](ObjectRun& run) { drawRun(drawable, run); };
    if (faces <= facesPerRun) return readObjectRuns(path, materials, modelOptions, fit, draw);
    ModelLoadProblem problem = ModelLoadProblem::None;
    ObjectHandover handover;
    std::thread reading([&] {
        problem = readObjectRuns(path, materials, modelOptions, fit,
                                 [&](ObjectRun& run) { handover.put(run); });
        handover.finish();
    });
    ObjectRun run;
    while (handover.take(run)) draw(run);
    reading.join();
    return problem;
}

// The picture, each factor x factor square of the surface averaged into one pixel; read band by
// band, so that the surface's pixels are never all copied at once.
bool readBack(const ViewerOptions& options, int factor, std::vector<unsigned char>& pixels,
              int& width, int& height, std::string& error) {
    int fullWidth = 0, fullHeight = 0;
    bool read = headless::currentSurfaceSize(fullWidth, fullHeight);
    const int bandRows = factor * 32, channels = pictureChannels(options.background);
    std::vector<unsigned char> band;
    pixels.clear();
    for (int y = 0; read && y < fullHeight; y += bandRows) {
        int bandWidth = fullWidth, rows = std::min(bandRows, fullHeight - y);
        read = readPicture(options.background, fullWidth, rows, band, y);
        averageSquares(band, bandWidth, rows, factor, channels);
        pixels.insert(pixels.end(), band.begin(), band.end());
    }
    width = fullWidth / factor;
    height = fullHeight / factor;
    if (read) return true;
    error = "the picture cannot be read back";
    return false;
}

// Whether keepPictureContexts was called, and the context kept for the pictures (null until
// the first; never destroyed with the process, whose EGL display may be gone by then).
bool contextsKept = false;
headless::PbufferContext* keptContext = nullptr;

// Empties the current context's error flags, so that a picture sees only its own errors.
void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Whatever a picture sets, from its start to its end, is as it was before: the attributes and
// client attributes pushed and popped, the matrices (which no attribute holds) the identity
// again, as in a new context, and no error left over. The drawing pushes and pops its own
// matrices in pairs, so each stack holds one matrix again at the end.
class StateRestoredAtEnd {
public:
    StateRestoredAtEnd() {
        clearGlErrors();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    }
    ~StateRestoredAtEnd() {
        glPopClientAttrib();
        glPopAttrib();
        for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glLoadIdentity();
        }
        clearGlErrors();
    }
    StateRestoredAtEnd(const StateRestoredAtEnd&) = delete;
    StateRestoredAtEnd& operator=(const StateRestoredAtEnd&) = delete;
};

bool hasSize(const headless::PbufferContext& context, int width, int height) {
    return context.ok() && context.width() == width && context.height() == height;
}

// The context the picture is drawn in: a new one, or with kept contexts the kept one, new when
// the size changes. A new one is created on a thread of its own while survey runs (neither
// needs the other). On return, the context is current, or error says why not.
bool contextForPicture(const ViewerOptions& options, headless::PbufferContext& own,
                       headless::PbufferContext*& context, const std::function<void()>& survey,
                       std::string& error) {
    const int width = options.pictureWidth, height = options.pictureHeight;
    if (contextsKept && !keptContext) keptContext = new headless::PbufferContext;
    context = contextsKept ? keptContext : &own;
    if (hasSize(*context, width, height)) {
        survey();
        return context->makeCurrent(error);
    }
    context->destroy();
    bool created = false;
    std::string creationError;
    std::thread creation([&] { created = context->create(width, height, creationError); });
    survey();
    creation.join();
    if (!created) error = creationError;
    return created && context->makeCurrent(error);
}

// The survey's picture in the current context, read back.
bool drawAndRead(const ViewerOptions& options, int factor, ModelSurvey& survey,
                 ModelLoadProblem& problem, std::vector<unsigned char>& pixels, int& width,
                 int& height, std::string& error) {
    drawSurveyedPicture(options, survey, problem);
    return problem != ModelLoadProblem::None || readBack(options, factor, pixels, width, height, error);
}

// The file is surveyed while a new context is being created, and its arrays are gone again
// before the drawing takes its memory.
bool renderSurveyed(const ViewerOptions& options, int factor, ModelLoadProblem& problem,
                    std::vector<unsigned char>& pixels, int& width, int& height,
                    std::string& error) {
    headless::PbufferContext own;
    headless::PbufferContext* context = nullptr;
    ModelSurvey survey;
    std::string contextError;
    bool current = contextForPicture(options, own, context,
                                     [&] { surveyModel(options, survey); }, contextError);
    problem = survey.problem;
    if (problem != ModelLoadProblem::None) return true;
    if (!current) {
        error = contextError;
        return false;
    }
    if (context == &own) return drawAndRead(options, factor, survey, problem, pixels, width, height, error);
    StateRestoredAtEnd restored;
    return drawAndRead(options, factor, survey, problem, pixels, width, height, error);
}

}  // namespace

ModelSurvey::~ModelSurvey() { releaseModelData(data); }

// The first reading keeps no objects: each adds to the fit as it is read, and is dropped at
// once. A file with a transparent material is then drawn whole, through a model of its own.
void surveyModel(const ViewerOptions& options, ModelSurvey& survey) {
    const char* path = options.modelPaths.at(0).c_str();
    FitAccumulator fit;
    ModelImporter importer;
    importer.messageBoxes = options.model.messageBoxes;
    importer.chunksEndWithTheirParent = options.model.chunksEndWithTheirParent;
    importer.keepsObjects = false;
    importer.objectRead = [&](ModelData&, MeshObject& object) {
        fit.add(object);
        survey.faces += std::max(object.numFaces, int32_t(0));
    };
    importer.import(survey.data, path);
    if (importer.fileNotOpened) survey.problem = ModelLoadProblem::CannotOpen;
    if (importer.notA3ds) survey.problem = ModelLoadProblem::NotA3ds;
    survey.fit = fit.fit();
    survey.streamed = !hasTransparentMaterial(survey.data);
    survey.data.objectCount = 0;
}

// The steps and their order are those of the scene's construction and of its first frame with
// files opened by name, where the model is imported after the camera's first update.
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem) {
    Model model(options.modelPaths.at(0).c_str(), options.model);
    // One picture draws once: from the model's arrays, no list compiled.
    model.compileAtSecondDraw = true;
    TexturesDeletedAtEnd texturesDeleted(model);
    problem = model.loadProblem();
    ModelFit fit = fitOf(model.modelData);
    const ModelFit* shownFit = options.fitToView ? &fit : nullptr;
    if (shownFit) scaleForDrawing(model.modelData, fit);
    const bool yUp = upOf(options, fit);
    Camera camera(Camera::AwayFromCursor{});
    beginPicture(options, camera, shownFit, yUp);
    if (problem != ModelLoadProblem::None) return;
    const bool wireframe = false;
    CoveredSamples covered;
    drawFileModel(&model, camera, yUp, shownFit, wireframe, FrameInput());
    if (!covered.any()) problem = ModelLoadProblem::NothingToDraw;
    glFinish();
}

// What the model's construction and first solid draw issue: for a streamed file a drawable
// model of the survey's materials, handed the objects as the file is read again; for another
// one the whole model's picture.
void drawSurveyedPicture(const ViewerOptions& options, ModelSurvey& survey,
                         ModelLoadProblem& problem) {
    if (survey.problem == ModelLoadProblem::None && !survey.streamed)
        return drawModelPicture(options, problem);
    const std::string& path = options.modelPaths.at(0);
    CornerPieces pieces(trianglesPerPiece);
    DrawableModel drawable(options.model.materialGroups);
    TexturesDeletedAtEnd texturesDeleted(drawable);
    drawable.pieces = &pieces;
    problem = survey.problem;
    if (problem == ModelLoadProblem::None)
        drawable.materialTextures = loadNearModelTextures(path, survey.data);
    drawable.modelData.materials = std::move(survey.data.materials);
    drawable.modelData.materialCount = int32_t(drawable.modelData.materials.size());
    const bool yUp = upOf(options, survey.fit);
    const ModelFit* shownFit = options.fitToView ? &survey.fit : nullptr;
    Camera camera(Camera::AwayFromCursor{});
    beginPicture(options, camera, shownFit, yUp);
    drawable.prepare();
    placeFileModel(camera, yUp, shownFit, FrameInput());
    if (problem != ModelLoadProblem::None) return;
    CoveredSamples covered;
    problem = drawObjectsAsRead(path, drawable, options.model, shownFit, survey.faces);
    if (problem == ModelLoadProblem::None && !covered.any()) problem = ModelLoadProblem::NothingToDraw;
    glFinish();
}

void keepPictureContexts(bool keep) {
    contextsKept = keep;
    if (!keep && keptContext) keptContext->destroy();
}

void preparePictures() {
    headless::limitRasteriserThreads(pictureRasteriserThreads);
    mallopt(M_ARENA_MAX, 1);
    // Arrays of up to 32 MB (the most the allocator takes) come from its heap, which is
    // trimmed only when keptFreeBytes of it are free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, int(keptFreeBytes));
}

void loadRendererAhead() { headless::startLoadingDriverLibraries(); }

unsigned rasteriserThreadsBeside(int workers, int cores) {
    const int own = workers > 0 ? cores / workers : cores;
    return own <= 1 ? 0 : std::min(unsigned(own), pictureRasteriserThreads);
}

void preparePictureWorkers(int workers, int cores) {
    headless::awaitDriverLibraries();
    headless::limitRasteriserThreads(rasteriserThreadsBeside(workers, cores));
}

int supersamplingFor(int width, int height) {
    const uint64_t pixels = uint64_t(width) * uint64_t(height) * supersampledBy * supersampledBy;
    bool fits = uint64_t(width) * supersampledBy <= uint64_t(largestPictureSide) &&
                uint64_t(height) * supersampledBy <= uint64_t(largestPictureSide);
    return fits && pixels <= largestSupersampledPixels ? supersampledBy : 1;
}

namespace {

// averageSquares for squares of 2 x 2 and a fixed channel count: the same sums, rounded the
// same way, without the general loop's per-sample work.
template <int channels>
void averageSquaresOfTwo(unsigned char* pixels, int width, int newWidth, int newHeight) {
    const size_t fromRow = size_t(width) * channels;
    for (int y = 0; y < newHeight; ++y) {
        const unsigned char* top = pixels + size_t(2 * y) * fromRow;
        const unsigned char* bottom = top + fromRow;
        unsigned char* out = pixels + size_t(y) * size_t(newWidth) * channels;
        for (int x = 0; x < newWidth; ++x, top += 2 * channels, bottom += 2 * channels,
                 out += channels) {
            const unsigned char* samples[4] = {top, top + channels, bottom, bottom + channels};
            if (channels == 3) {
                for (int c = 0; c < 3; ++c)
                    out[c] = (unsigned char)((unsigned(samples[0][c]) + samples[1][c] +
                                              samples[2][c] + samples[3][c] + 2) / 4);
                continue;
            }
            unsigned sums[3] = {0, 0, 0}, weights = 0;
            for (const unsigned char* sample : samples) {
                for (int c = 0; c < 3; ++c) sums[c] += unsigned(sample[c]) * sample[3];
                weights += sample[3];
            }
            for (int c = 0; c < 3; ++c)
                out[c] = (unsigned char)(weights ? (sums[c] + weights / 2) / weights : 0);
            out[3] = (unsigned char)((weights + 2) / 4);
        }
    }
}

}  // namespace

void averageSquares(std::vector<unsigned char>& pixels, int& width, int& height, int factor,
                    int channels) {
    if (factor <= 1) return;
    if (factor == 2 && (channels == 3 || channels == 4)) {
        const int newWidth = width / 2, newHeight = height / 2;
        if (channels == 3) averageSquaresOfTwo<3>(pixels.data(), width, newWidth, newHeight);
        else averageSquaresOfTwo<4>(pixels.data(), width, newWidth, newHeight);
        pixels.resize(size_t(newWidth) * size_t(newHeight) * size_t(channels));
        width = newWidth;
        height = newHeight;
        return;
    }
    const size_t fromRow = size_t(width) * size_t(channels), pixel = size_t(channels);
    const int newWidth = width / factor, newHeight = height / factor;
    const unsigned samples = unsigned(factor * factor);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            // Colours, weighted by their alpha when there is one; then the alpha.
            unsigned sums[4] = {0, 0, 0, 0}, weights = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const unsigned char* sample =
                        &pixels[size_t(y * factor + dy) * fromRow + size_t(x * factor + dx) * pixel];
                    unsigned weight = channels == 4 ? sample[3] : 1;
                    for (int c = 0; c < 3; ++c) sums[c] += sample[c] * weight;
                    if (channels == 4) sums[3] += sample[3];
                    weights += weight;
                }
            // Each pixel is written after every sample it reads, and before any later one.
            unsigned char* out = &pixels[(size_t(y) * size_t(newWidth) + size_t(x)) * pixel];
            for (int c = 0; c < 3; ++c) out[c] = (unsigned char)(weights ? (sums[c] + weights / 2) / weights : 0);
            if (channels == 4) out[3] = (unsigned char)((sums[3] + samples / 2) / samples);
        }
    pixels.resize(size_t(newWidth) * size_t(newHeight) * pixel);
    width = newWidth;
    height = newHeight;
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
    const int factor = supersamplingFor(options.pictureWidth, options.pictureHeight);
    ViewerOptions large = options;
    large.pictureWidth *= factor;
    large.pictureHeight *= factor;
    picture.channels = pictureChannels(options.background);
    if (!renderSurveyed(large, factor, problem, picture.pixels, picture.width, picture.height,
                        error))
        return false;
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
    std::string destination = platform::pictureDestinationProblem(options.picturePath.c_str(),
                                                                  options.modelPaths);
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
    // Once drawn the picture is written whole: no deadline ends the program half way.
    platform::endDeadline();
    const bool bottomRowFirst = true;
    if (!platform::writePngFile(options.picturePath.c_str(), picture.width, picture.height,
                                picture.channels, picture.pixels.data(), bottomRowFirst, error)) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n",
                     platform::escapedText(options.picturePath).c_str(), error.c_str());
        return 1;
    }
    return 0;
}
