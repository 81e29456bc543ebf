// Many pictures from one run, each file's picture drawn in a worker process of its own:
// vertiko --output OUT PATH... (one picture per file, into a folder or after a template) and
// vertiko --sheet SHEET.png PATH... (one contact sheet of them all).
#pragma once

#include <cstdio>
#include <string>

#include "options/batch_options.h"
#include "options/viewer_options.h"
#include "picture/model_picture.h"

// Draws one file's picture into memory, as renderModelPicture does (tests put a stand-in in
// its place).
typedef bool (*PictureMaker)(const ViewerOptions& options, PictureImage& picture,
                             std::string& fileProblem, std::string& error);

// Every file of batch.paths drawn with options (their file and picture path set for each) to
// its name after batch.output. Progress and failures go to err (a progress line when err is a
// terminal). The exit status: 0 when every picture was written, 1 when any was not or the
// pictures' names cannot be settled (a clash, a name outside the folder, a folder that
// cannot be made); then nothing is drawn.
int runPictureBatch(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker maker = renderModelPicture);

// The contact sheet of every file of batch.paths, each cell options' picture size, written
// to batch.sheet. The exit status: 0 when every picture is in it, 1 when any failed (the
// sheet is written with their cells empty) or the sheet cannot be written.
int runContactSheet(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker maker = renderModelPicture);
