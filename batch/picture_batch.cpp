/*
 * Draws many model pictures in worker processes and delivers them either as one PNG per model or
 * as a single contact sheet. Both entry points settle a plan first, then give runInWorkers a
 * callback that does one job in a worker and a callback that receives its result, where an empty
 * string means success. For separate pictures the worker writes the PNG itself; for a sheet it
 * copies its pixels into shared memory, from which the caller fills the cell. Paths that failed
 * during planning count towards the exit status along with failed jobs.
 */
#include "batch/picture_batch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "batch/batch_progress.h"
#include "batch/contact_sheet.h"
#include "batch/picture_plan.h"
#include "batch/worker_memory.h"
#include "batch/worker_pool.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// The workers asked for (one a core by default), no more than the pictures nor than the
// memory holds.
WorkerCount workersOf(const BatchOptions& batch, const ViewerOptions& options, size_t pictures) {
    size_t asked = size_t(batch.workers > 0 ? batch.workers : usableCores());
    // With 8 workers asked and 3 pictures this gives 3. A plan can hold only failures and no
    // picture, so the lower bound keeps the count at 1 instead of 0.
    int wanted = int(std::max<size_t>(1, std::min(asked, pictures)));
    return workersInAvailableMemory(wanted, options.pictureWidth, options.pictureHeight);
}

// In a worker: the file's picture drawn into memory with options, or why not.
std::string makePicture(const ViewerOptions& options, const PlannedPicture& file,
                        PictureMaker maker, PictureImage& picture) {
    if (!silenceWorkerMessages())
        return std::string("its worker cannot silence its messages: ") + std::strerror(errno);
    // The options are common to all jobs, so the paths of this file are set in a copy.
    ViewerOptions one = options;
    one.modelPaths = {file.model};
    one.picturePath = file.picture;
    std::string fileProblem, error;
    if (maker(one, picture, fileProblem, error)) return "";
    // A problem with the file itself is returned as it stands; only other errors get the "no
    // picture" prefix.
    return fileProblem.empty() ? "no picture: " + error : fileProblem;
}

// In a worker: the picture drawn and written, or why not.
std::string writePicture(const ViewerOptions& options, const PlannedPicture& file,
                         PictureMaker maker) {
    // Checked before the drawing, so that a refused destination costs no rendering.
    std::string destination = platform::pictureDestinationProblem(file.picture.c_str());
    if (!destination.empty())
        return "cannot write " + platform::quotedText(file.picture) + ": " + destination;
    PictureImage picture;
    std::string failure = makePicture(options, file, maker, picture);
    if (!failure.empty()) return failure;
    std::string error;
    // The maker's rows start at the bottom of the picture, unlike those of the sheet, which
    // writeSheet passes as top row first.
    const bool bottomRowFirst = true;
    if (!platform::writePngFile(file.picture.c_str(), picture.width, picture.height,
                                picture.channels, picture.pixels.data(), bottomRowFirst, error))
        return "cannot write " + platform::quotedText(file.picture) + ": " + error;
    return "";
}

}  // namespace

int runPictureBatch(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker maker) {
    StopSignals stopSignals;
    PicturePlan plan;
    if (!planNamedFiles(batch, batch.output, "no picture drawn", err, plan)) return 1;
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    WorkerCount workers = workersOf(batch, options, plan.pictures.size());
    if (!workers.notice.empty()) progress.printLine(workers.notice);
    preparePictureWorkers(workers.workers, usableCores());
    runInWorkers(
        plan.pictures.size(), workers.workers, batch.timeoutSeconds,
        [&](size_t job, int) { return writePicture(options, plan.pictures[job], maker); },
        [&](size_t job, int, const std::string& failure) {
            progress.pictureDone(failure.empty() ? "" : failureLine(plan.pictures[job].model, failure));
        },
        [&](const std::string& line) { progress.printLine("vertiko: " + line); },
        [&](size_t job, int worker) {
            // Only this run passes a cleanup callback: drawCell fills a slot and leaves no file
            // behind.
            platform::removeTemporaries(platform::folderOf(plan.pictures[job].picture), worker);
        });
    // Planning failures are not in progress.failed(), so both are tested: five pictures written
    // and one missing path still give 1.
    int status = progress.failed() == 0 && plan.failures.empty() ? 0 : 1;
    if (stopSignals.received())
        status = stopSignals.stoppedStatus(progress, "not drawn");
    progress.finish("pictures written", plan.failures.size());
    return status;
}

namespace {

// One picture's pixels per worker, shared between the workers and the caller.
class SharedSlots {
public:
    SharedSlots(int count, size_t bytes) : bytes(bytes), size(size_t(count) * bytes) {
        // The mapping has to be shared: in a private one, a forked worker's writes would stay in
        // its own copy and the caller would never see them.
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                            -1, 0);
        // MAP_FAILED is not a null pointer, so it is turned into one for ok() and the destructor
        // to test.
        memory = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
    }
    ~SharedSlots() {
        if (memory) munmap(memory, size);
    }
    // A copy would unmap the same memory a second time.
    SharedSlots(const SharedSlots&) = delete;
    SharedSlots& operator=(const SharedSlots&) = delete;
    bool ok() const { return memory != nullptr; }
    // The index must lie between 0 and count - 1; it is not checked. At 640 x 480 a slot takes
    // 921600 bytes, so slot 2 starts at byte 1843200.
    unsigned char* slot(int i) { return memory + size_t(i) * bytes; }

private:
    size_t bytes, size;
    unsigned char* memory = nullptr;
};

// In a worker: the picture drawn into the slot, or why not.
std::string drawCell(const ViewerOptions& options, const PlannedPicture& file,
                     PictureMaker maker, unsigned char* slot) {
    PictureImage picture;
    std::string failure = makePicture(options, file, maker, picture);
    if (!failure.empty()) return failure;
    // A slot holds exactly width x height x 3 bytes. A larger picture, or one with four channels,
    // would run into the next worker's slot.
    if (picture.width != options.pictureWidth || picture.height != options.pictureHeight ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 3)
        return "no picture: it came back in another size";
    std::memcpy(slot, picture.pixels.data(), picture.pixels.size());
    return "";
}

}  // namespace

int runContactSheet(const ViewerOptions& options, const BatchOptions& batch, FILE* err,
                    PictureMaker maker) {
    StopSignals stopSignals;
    PicturePlan plan;
    SheetLayout layout;
    if (!planSheet(batch, options.pictureWidth, options.pictureHeight, err, plan, layout)) return 1;
    ContactSheet sheet(layout);
    WorkerCount workers = workersOf(batch, options, plan.pictures.size());
    // Mapped before the workers start, so that they inherit it. Slots belong to workers, not
    // pictures: 100 pictures drawn by 4 workers need only 4.
    SharedSlots slots(workers.workers, size_t(options.pictureWidth) * size_t(options.pictureHeight) * 3);
    if (!slots.ok()) {
        std::fprintf(err, "vertiko: no memory for the pictures of %d workers\n", workers.workers);
        return 1;
    }
    BatchProgress progress = progressOn(err, batch.quiet, plan.pictures.size());
    for (const std::string& line : plan.failures) progress.printLine(line);
    if (!workers.notice.empty()) progress.printLine(workers.notice);
    preparePictureWorkers(workers.workers, usableCores());
    runInWorkers(
        plan.pictures.size(), workers.workers, batch.timeoutSeconds,
        [&](size_t job, int slot) {
            return drawCell(options, plan.pictures[job], maker, slots.slot(slot));
        },
        [&](size_t job, int slot, const std::string& failure) {
            // The slot is read only after a success, since after a failure it may still hold an
            // earlier job's pixels. The cell follows the job's number, so the sheet keeps the
            // plan's order whichever worker finishes first.
            if (failure.empty()) sheet.placePicture(job, slots.slot(slot));
            else sheet.placeReason(job, cellReason(failure));
            sheet.placeName(job,
                            platform::escapedText(platform::fileNameOf(plan.pictures[job].model)));
            progress.pictureDone(failure.empty() ? "" : failureLine(plan.pictures[job].model, failure));
        },
        [&](const std::string& line) { progress.printLine("vertiko: " + line); });
    // A stopped run returns here, before writeSheet, so no partly filled sheet is written.
    if (stopSignals.received()) {
        int status = stopSignals.stoppedStatus(progress, "not drawn");
        progress.finish("pictures drawn, no sheet written", plan.failures.size());
        return status;
    }
    // The summary is left to writeSheet, which calls progress.finish itself.
    return writeSheet(batch.sheet, sheet, plan, progress, err);
}
