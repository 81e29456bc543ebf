// A picture of one model without any window or display: the file's first frame as the viewer
// shows it at start, without the overlay, rendered into a headless context and written as PNG.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

// The first frame of options' first file at options.pictureWidth x pictureHeight, in the
// current context: the scene's fixed state and view, the camera at its start, the model read
// with options.model, fitted when options.fitToView and turned to options.startYUp. Nothing is
// drawn over it. problem says what became of the import (None: the picture shows the model).
void drawModelPicture(const ViewerOptions& options, ModelLoadProblem& problem);

// Renders that picture in a context of its own and writes it to options.picturePath. The
// exit status: 0 when the picture was written; 1, with a message on err and no picture, when
// the size is out of range, the file is not a regular file or no .3ds file, no context can be
// made or the picture cannot be written.
int writeModelPicture(const ViewerOptions& options, FILE* err);
