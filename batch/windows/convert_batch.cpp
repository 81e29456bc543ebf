// Many files converted to glTF from one run on Windows: each file is converted by a worker
// process that is the program itself with the one-file command line (--convert OUT FILE),
// started with CreateProcess since Windows has no fork. The plan, the progress and the failures
// are the portable ones of every system; a worker's failure is read from what it wrote to
// standard error.
#include "batch/convert_batch.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "batch/batch_progress.h"
#include "batch/picture_plan.h"
#include "batch/windows/worker_processes.h"
#include "export/gltf_convert.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// Why the worker converted nothing, as the forked workers say it, from the last line it wrote
// to standard error (convertModelFile's message).
std::string reasonOf(const JobOutcome& outcome, const PlannedPicture& file) {
    if (!outcome.failure.empty()) return outcome.failure;
    const std::string line = lastErrorLine(outcome);
    const std::string model = platform::escapedText(file.model);
    const std::string noGltf = "no glTF of " + model + ": ", nothing = "; nothing written";
    const std::string cannotWrite = "cannot write " + platform::escapedText(file.picture) + ": ";
    if (startsWith(line, cannotWrite))
        return "cannot write " + platform::quotedText(file.picture) + ": " +
               line.substr(cannotWrite.size());
    if (startsWith(line, noGltf)) return line.substr(noGltf.size());
    if (startsWith(line, model + ": ") && endsWith(line, nothing))
        return line.substr(model.size() + 2, line.size() - model.size() - 2 - nothing.size());
    return line.empty() ? endedWithoutAnswer(outcome) : line;
}

}  // namespace

int runConvertBatch(const BatchOptions& batch, bool yUp, FILE* err) {
    PicturePlan plan;
    if (!planNamedFiles(batch, conversionTemplate(batch.output), "nothing converted", err, plan)) return 1;
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    // A destination that may not be written is refused before a worker is started for it: the
    // worker would take an existing folder for a folder of conversions.
    std::vector<size_t> converted;
    for (size_t i = 0; i < plan.pictures.size(); ++i) {
        const PlannedPicture& file = plan.pictures[i];
        ConvertRequest request;
        request.model = file.model;
        request.output = file.picture;
        request.yUp = yUp;
        std::string problem = convertDestinationProblem(request);
        if (problem.empty()) converted.push_back(i);
        else progress.pictureDone(failureLine(file.model, "cannot write " +
                                                          platform::quotedText(file.picture) + ": " + problem));
    }
    runInWorkerProcesses(
        converted.size(), batch.workers > 0 ? batch.workers : usableCores(),
        batch.timeoutSeconds,
        [&](size_t job) {
            const PlannedPicture& file = plan.pictures[converted[job]];
            return std::vector<std::string>{"--convert", file.picture, "--up", yUp ? "y" : "z",
                                            "--", file.model};
        },
        [&](size_t job, const JobOutcome& outcome) {
            const PlannedPicture& file = plan.pictures[converted[job]];
            // A worker ended or crashed while it wrote may have left its temporary files.
            if (!outcome.failure.empty() && outcome.worker != 0)
                platform::removeTemporaries(platform::folderOf(file.picture), outcome.worker);
            bool converted = outcome.failure.empty() && outcome.exitStatus == 0;
            progress.pictureDone(converted ? ""
                                           : failureLine(file.model, reasonOf(outcome, file)));
        });
    progress.finish("files converted", plan.failures.size());
    return progress.failed() == 0 && plan.failures.empty() ? 0 : 1;
}
