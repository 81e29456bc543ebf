// A picture of one model without any window or display: the file's first frame as the viewer
// shows it at start, without the overlay, rendered into a headless context and written as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "import3ds/model_data.h"
#include "inspect/model_shelf.h"
#include "options/viewer_options.h"
#include "platform/headless/headless_gl.h"

// The first frame of options' first file at options.pictureWidth x pictureHeight, in the
// current context: the scene's fixed state and view, the camera at its start, the model read
// with options.model, fitted when options.fitToView and turned to options.startYUp. Nothing is
// drawn over it. problem says what became of the import (None: the picture shows the model).
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem);

// What the picture of a file needs of the whole file, read before its context exists: the
// import's problem, the fit, the faces and the materials. That reading keeps no objects: each
// adds to the fit as it is read and is dropped at once. When streamed, the file is read a
// second time in the context and each object handed to a drawable model of the file's
// materials as soon as it is read, which draws it and releases it at once, so that few
// objects' arrays live beside the context (a file of more than a few thousand faces is read on
// a thread of its own, a run of objects ahead of the drawing). A file with a transparent
// material is not streamed (its transparent faces are drawn after every opaque one, in depth
// order): it is read whole into a model, as the window reads it, and drawn as the window's
// first frame draws it.
struct ModelSurvey {
    ModelLoadProblem problem = ModelLoadProblem::None;
    ModelFit fit;
    ModelData data;
    int64_t faces = 0;  // in all objects
    bool streamed = false;
    ModelSurvey() = default;
    ~ModelSurvey();
    ModelSurvey(const ModelSurvey&) = delete;
    ModelSurvey& operator=(const ModelSurvey&) = delete;
};

// Reads options' first file, which must be a regular file, with options.model (the options of
// files opened by name: material groups, textures near the model), reporting its problems as a
// Model would; needs no context.
void surveyModel(const ViewerOptions& options, ModelSurvey& survey);
// drawModelPicture's picture from a survey without a problem, in the current context. A
// streamed drawing takes the survey's materials.
void drawSurveyedPicture(const ViewerOptions& options, ModelSurvey& survey,
                         ModelLoadProblem& problem);

// Pictures are drawn at supersampledBy times their size each way and each square of that many
// pixels averaged into one (supersampledBy squared samples a pixel, for edges without steps),
// when the large picture has at most largestSupersampledPixels pixels and its sides fit a
// context; larger pictures are drawn at their size.
const int supersampledBy = 2;
const uint64_t largestSupersampledPixels = 64ull << 20;
// The factor for a picture of width x height: supersampledBy, or 1.
int supersamplingFor(int width, int height);
// Averages each factor x factor square of the picture (rows packed tightly, channels bytes a
// pixel: RGB, or RGBA whose colours are not premultiplied, weighted by their alpha) into one
// pixel: the picture becomes width / factor x height / factor.
void averageSquares(std::vector<unsigned char>& pixels, int& width, int& height, int factor,
                    int channels = 3);

// The rasteriser threads a picture's context draws with (headless::limitRasteriserThreads):
// beyond a few, waking them for each piece of triangles costs the drawing thread more than
// they save, and each takes memory of its own.
const unsigned pictureRasteriserThreads = 4;
// Sets up the process for pictures, before the first context and while no other thread runs:
// the rasteriser's threads limited, and freed memory kept for reuse up to keptFreeBytes rather
// than given back to the system (each object's arrays are freed before the next one's are
// made, of about the same size: kept, they cost no new page faults). Every thread allocates
// from one heap, so that the arrays of the file's second reading, on a thread of its own,
// reuse those the survey freed (a process draws one picture at a time: many pictures are
// drawn by worker processes).
const size_t keptFreeBytes = size_t(256) << 20;
void preparePictures();

// For a process that will fork workers to draw its pictures (after preparePictures): the
// renderer's libraries are loaded from now on, on a thread of their own, while the process
// plans its work, so that every worker finds them loaded (headless::startLoadingDriverLibraries).
void loadRendererAhead();
// The rasteriser threads of each picture when `workers` processes draw side by side on `cores`
// processors: as many as the processors a worker has to itself, at most
// pictureRasteriserThreads; none when that is one or none, since the drawing thread then does
// the rasterising itself rather than wait for one other thread to do it.
unsigned rasteriserThreadsBeside(int workers, int cores);
// Just before `workers` workers are forked to draw pictures side by side on `cores`
// processors: the renderer's libraries loaded ahead are waited for, so that no other thread
// runs, and each picture is given rasteriserThreadsBeside's threads.
void preparePictureWorkers(int workers, int cores);

// From now on the pictures of this process are drawn in one kept context for each size (its
// compiled drawing state kept with it), not in a context of their own each: every picture
// starts from the state a new context has, and leaves no textures behind. For a process that
// draws many pictures one after another, such as a batch's worker; call it before the first.
// After a picture the kept context stays current, in the state of a new one.
// With keep false, the kept context is destroyed (it must be current on this thread or on
// none) and each picture has a context of its own again.
void keepPictureContexts(bool keep = true);

// One file's picture in memory: rows of `channels` bytes a pixel (RGB, or RGBA over a
// transparent background) packed tightly, the bottom row first.
struct PictureImage {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int channels = 3;
};

// Renders drawModelPicture's picture of options' one file, supersampled, in a context of its
// own, into picture; options.model are the options of files opened by name, as every picture
// on the command line has them (surveyModel). False when there is none: fileProblem then says
// what is wrong with the file ("not a regular file", "not a .3ds file", ...), or, when it is
// empty, error says why the drawing failed (the size is out of range, no context can be
// made, ...).
bool renderModelPicture(const ViewerOptions& options, PictureImage& picture,
                        std::string& fileProblem, std::string& error);

// Renders that picture in a context of its own and writes it to options.picturePath. The
// exit status: 0 when the picture was written; 1, with a message on err and no picture, when
// the size is out of range, the file is not a regular file or no .3ds file, no context can be
// made or the picture cannot be written.
int writeModelPicture(const ViewerOptions& options, FILE* err);
