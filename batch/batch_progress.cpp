/*
 * Keeps the counts of a run and shows them as one line rewritten in place. A success in
 * pictureDone only asks for a redraw, which the time limit may skip; a failure goes through
 * printLine, which wipes the progress line, prints its text and draws the line again below.
 * lineShown tells clearLine whether there is a line to wipe, so without a terminal no escape codes
 * are written.
 */
#include "batch/batch_progress.h"

#include <unistd.h>

#include <string>

#include "batch/monotonic_clock.h"

namespace {

// The progress line is redrawn at most this often, in seconds.
const double redrawInterval = 0.1;

std::string minutesAndSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest second: 89.6 becomes 90 and prints as 1:30.
    long whole = long(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

BatchProgress::BatchProgress(FILE* err, bool terminal, bool quiet, size_t total)
    : err(err), terminal(terminal && !quiet), quiet(quiet), total(total), started(monotonicSeconds()) {
    redraw(true);
}

void BatchProgress::clearLine() {
    if (!lineShown) return;
    std::fputs("\r\x1b[K", err);
    lineShown = false;
}

void BatchProgress::redraw(bool always) {
    if (!terminal) return;
    double now = monotonicSeconds();
    if (!always && now - lastDrawn < redrawInterval) return;
    lastDrawn = now;
    double elapsed = now - started;
    double rate = elapsed > 0 ? double(done) / elapsed : 0;
    // With 20 of 50 done in 10 s the rate is 2, so 30 left give 0:15. The subtraction is unsigned:
    // done must not pass total.
    std::string left = rate > 0 ? minutesAndSeconds(double(total - done) / rate) : "?";
    std::fprintf(err, "\r[%zu/%zu] %.1f pictures/s, %s left\x1b[K", done, total, rate,
                 left.c_str());
    std::fflush(err);
    lineShown = true;
}

void BatchProgress::printLine(const std::string& line) {
    clearLine();
    std::fprintf(err, "%s\n", line.c_str());
    redraw(true);
}

void BatchProgress::pictureDone(const std::string& failure) {
    ++done;
    if (failure.empty()) {
        // The last picture is drawn whatever the interval, so the counts shown are final.
        redraw(done == total);
        return;
    }
    ++failures;
    printLine(failure);
}

void BatchProgress::finish(const std::string& what, size_t failedBefore) {
    clearLine();
    if (!quiet)
        std::fprintf(err, "vertiko: %s: %zu, failed: %zu, time: %.1f s\n", what.c_str(), written(),
                     failures + failedBefore, monotonicSeconds() - started);
    std::fflush(err);
}

void BatchProgress::stopped(const std::string& why, const char* undone) {
    size_t left = total - done;
    printLine("vertiko: stopped (" + why + "); " + std::to_string(left) +
              (left == 1 ? " file " : " files ") + undone);
}

BatchProgress progressOn(FILE* err, bool quiet, size_t total) {
    return BatchProgress(err, isatty(fileno(err)) != 0, quiet, total);
}
