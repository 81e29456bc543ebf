/*
 * Converts each planned file as a separate job in a pool of workers and reports the results on one
 * progress display. convertFile's answer is a string, empty for success, and the result callback
 * hands it to pictureDone with the model's name added to a failure. Paths that fail in planning
 * are printed before the workers start.
 */
#include "batch/convert_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "batch/batch_progress.h"
#include "batch/picture_plan.h"
#include "batch/worker_pool.h"
#include "export/gltf_convert.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// In a worker: the file converted, or why not.
std::string convertFile(const PlannedPicture& file, bool yUp) {
    if (!silenceWorkerMessages())
        return std::string("its worker cannot silence its messages: ") + std::strerror(errno);
    ConvertRequest request;
    request.model = file.model;
    request.output = file.picture;
    request.yUp = yUp;
    // Checked before converting, so a bad destination is reported without reading the model.
    std::string destination = convertDestinationProblem(request);
    if (!destination.empty())
        return "cannot write " + platform::quotedText(file.picture) + ": " + destination;
    std::string fileProblem, error;
    // A problem with the file itself takes precedence over the general error. One of them must
    // have text on failure, since an empty result counts as success.
    if (convertToGltf(request, stderr, fileProblem, error)) return "";
    return fileProblem.empty() ? error : fileProblem;
}

}  // namespace

int runConvertBatch(const BatchOptions& batch, bool yUp, FILE* err) {
    StopSignals stopSignals;
    PicturePlan plan;
    if (!planNamedFiles(batch, conversionTemplate(batch.output), "nothing converted", err, plan)) return 1;
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    runInWorkers(
        plan.pictures.size(), batch.workers > 0 ? batch.workers : usableCores(),
        batch.timeoutSeconds,
        [&](size_t job, int) { return convertFile(plan.pictures[job], yUp); },
        [&](size_t job, int, const std::string& failure) {
            progress.pictureDone(failure.empty() ? ""
                                                 : failureLine(plan.pictures[job].model, failure));
        },
        [&](const std::string& line) { progress.printLine("vertiko: " + line); },
        [&](size_t job, int worker) {
            platform::removeTemporaries(platform::folderOf(plan.pictures[job].picture), worker);
        });
    // One failed path or conversion is enough for status 1; a stop signal replaces this status
    // below.
    int status = progress.failed() == 0 && plan.failures.empty() ? 0 : 1;
    if (stopSignals.received()) status = stopSignals.stoppedStatus(progress, "not converted");
    // printLine does not count the planning failures, so they are added here: 2 of them and 1
    // failed conversion show as 3.
    progress.finish("files converted", plan.failures.size());
    return status;
}
