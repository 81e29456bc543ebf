// The first file opened by name, read on a thread of its own while the window and its
// rendering context are made: its model imported and its fit worked out, the parts that need
// no context. The shelf takes what was read when it first shows that file.
#pragma once

#include <string>
#include <thread>

#include "inspect/model_fit.h"
#include "model/model_options.h"

class Model;

struct ReadModel {
    Model* model = nullptr;  // the shelf's to finish and delete; null: not a regular file
    FitAccumulator box;
    ModelFit fit;
};

// Reads a file that is not a regular file as nothing, as the shelf does.
ReadModel readModelFile(const std::string& path, const ModelOptions& options);

// Starts reading path on its own thread; one reading at a time (a reading not taken is
// dropped first). Only for options that show no message boxes: a box needs the window's
// thread.
void startReadingAhead(const std::string& path, const ModelOptions& options);

// What the reading started for path gave, once its thread has ended; false (nothing taken)
// when no reading of path is waiting.
bool takeReadAhead(const std::string& path, ReadModel& read);

// Waits for a reading not taken and drops it.
void dropReadAhead();
