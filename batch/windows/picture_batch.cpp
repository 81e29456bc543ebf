// Many pictures from one run on Windows: each file's picture is drawn by a worker process that
// is the program itself with the one-picture command line (--output PICTURE FILE), started
// with CreateProcess since Windows has no fork. The plan, the progress, the failures and the
// contact sheet are the portable ones of every system; a worker's failure is read from what it
// wrote to standard error. (The picture maker is the worker's; stand-ins are for the tests of
// the forked workers.)
#include "batch/picture_batch.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "batch/batch_progress.h"
#include "batch/contact_sheet.h"
#include "batch/picture_plan.h"
#include "batch/worker_memory.h"
#include "batch/windows/worker_processes.h"
#include "model/picture.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace {

// The workers asked for (one a core by default), no more than the pictures nor than the
// memory available now holds (as Windows tells it).
WorkerCount workersOf(const BatchOptions& batch, const ViewerOptions& options, size_t pictures) {
    size_t asked = size_t(batch.workers > 0 ? batch.workers : usableCores());
    int wanted = int(std::max<size_t>(1, std::min(asked, pictures)));
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory)) {
        WorkerCount all;
        all.workers = wanted;
        return all;
    }
    return workersInMemory(wanted, memory.ullAvailPhys,
                           workerBytes(options.pictureWidth, options.pictureHeight));
}

std::string backgroundArgument(const Background& background) {
    switch (background.kind) {
    case Background::Kind::None: return "none";
    case Background::Kind::Gradient: return "gradient";
    default: break;
    }
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", background.rgb[0], background.rgb[1],
                  background.rgb[2]);
    return colour;
}

// The worker's command line: the one picture of model, drawn as options say, into picture.
std::vector<std::string> pictureArguments(const ViewerOptions& options, const std::string& model,
                                          const std::string& picture) {
    return {"--output", picture,
            "--size", std::to_string(options.pictureWidth) + "x" + std::to_string(options.pictureHeight),
            "--up", options.startYUp ? "y" : "z",
            "--background", backgroundArgument(options.background),
            "--", model};
}

// Why the worker drew no picture of model, as the forked workers say it, from the last line it
// wrote to standard error (writeModelPicture's message).
std::string reasonOf(const JobOutcome& outcome, const std::string& model) {
    if (!outcome.failure.empty()) return outcome.failure;
    const std::string line = lastErrorLine(outcome);
    const std::string name = platform::escapedText(model);
    const std::string noPicture = "no picture of " + name + ": ", written = "; no picture written";
    if (startsWith(line, noPicture)) return "no picture: " + line.substr(noPicture.size());
    if (startsWith(line, name + ": ") && endsWith(line, written))
        return line.substr(name.size() + 2, line.size() - name.size() - 2 - written.size());
    return line.empty() ? endedWithoutAnswer(outcome) : line;
}

}  // namespace

int runPictureBatch(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker) {
    PicturePlan plan;
    if (!planNamedFiles(batch, batch.output, "no picture drawn", err, plan)) return 1;
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    // A destination that is no file is refused before a worker is started for it: the worker
    // would take an existing folder for a folder of pictures.
    std::vector<size_t> drawn;
    for (size_t i = 0; i < plan.pictures.size(); ++i) {
        const PlannedPicture& file = plan.pictures[i];
        std::string problem = platform::pictureDestinationProblem(file.picture.c_str());
        if (problem.empty()) drawn.push_back(i);
        else progress.pictureDone(failureLine(file.model, "cannot write " +
                                  platform::quotedText(file.picture) + ": " + problem));
    }
    WorkerCount workers = workersOf(batch, options, drawn.size());
    if (!workers.notice.empty()) progress.printLine(workers.notice);
    runInWorkerProcesses(
        drawn.size(), workers.workers, batch.timeoutSeconds,
        [&](size_t job) {
            const PlannedPicture& file = plan.pictures[drawn[job]];
            return pictureArguments(options, file.model, file.picture);
        },
        [&](size_t job, const JobOutcome& outcome) {
            const PlannedPicture& file = plan.pictures[drawn[job]];
            // A worker ended or crashed while it wrote may have left its temporary file.
            if (!outcome.failure.empty() && outcome.worker != 0)
                platform::removeTemporaries(platform::folderOf(file.picture), outcome.worker);
            bool drawn = outcome.failure.empty() && outcome.exitStatus == 0;
            progress.pictureDone(drawn ? "" : failureLine(file.model, reasonOf(outcome, file.model)));
        });
    progress.finish("pictures written", plan.failures.size());
    return progress.failed() == 0 && plan.failures.empty() ? 0 : 1;
}

namespace {

// Where a worker of this run leaves the picture of job for the sheet.
std::string cellPicturePath(size_t job) {
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, folder);
    std::string path = platform::withBackslashesAsSlashes(windowsbackend::utf8Of(folder).c_str());
    return platform::joinPath(path, "vertiko-" + std::to_string(GetCurrentProcessId()) + "-" +
                                        std::to_string(job) + ".png");
}

// The worker's picture of a cell, as RGB rows bottom row first; why not, when it is not one.
std::string readCell(const ViewerOptions& options, const std::string& path,
                     std::vector<unsigned char>& rgb) {
    Picture picture;
    std::string problem;
    if (!readPictureFile(path, picture, problem)) return "no picture: the worker's picture " + problem;
    if (picture.width != options.pictureWidth || picture.height != options.pictureHeight ||
        picture.channels != 3)
        return "no picture: it came back in another size";
    // The readers give rows as OpenGL takes them, the bottom row first.
    rgb = std::move(picture.pixels);
    return "";
}

}  // namespace

int runContactSheet(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker) {
    PicturePlan plan;
    SheetLayout layout;
    if (!planSheet(batch, options.pictureWidth, options.pictureHeight, err, plan, layout)) return 1;
    ContactSheet sheet(layout);
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    WorkerCount workers = workersOf(batch, options, plan.pictures.size());
    if (!workers.notice.empty()) progress.printLine(workers.notice);
    runInWorkerProcesses(
        plan.pictures.size(), workers.workers, batch.timeoutSeconds,
        [&](size_t job) {
            return pictureArguments(options, plan.pictures[job].model, cellPicturePath(job));
        },
        [&](size_t job, const JobOutcome& outcome) {
            const PlannedPicture& file = plan.pictures[job];
            std::string cell = cellPicturePath(job), failure;
            std::vector<unsigned char> rgb;
            if (outcome.failure.empty() && outcome.exitStatus == 0)
                failure = readCell(options, cell, rgb);
            else
                failure = reasonOf(outcome, file.model);
            _wremove(windowsbackend::wideName(cell).c_str());
            if (!outcome.failure.empty() && outcome.worker != 0)
                platform::removeTemporaries(platform::folderOf(cell), outcome.worker);
            if (failure.empty()) sheet.placePicture(job, rgb.data());
            else sheet.placeReason(job, cellReason(failure));
            sheet.placeName(job, platform::escapedText(platform::fileNameOf(file.model)));
            progress.pictureDone(failure.empty() ? "" : failureLine(file.model, failure));
        });
    return writeSheet(batch.sheet, sheet, plan, progress, err);
}
