// What a run of many pictures tells while it runs: on a terminal one progress line on
// standard error, redrawn in place (files done of all, pictures per second, time left), with
// each failure printed whole above it; elsewhere one line per failure and the summary.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class BatchProgress;

// The progress of a run of total files on err, drawn in place when err is a terminal.
BatchProgress progressOn(FILE* err, bool quiet, size_t total);

class BatchProgress {
public:
    // terminal: err is a terminal; quiet: only failures are printed.
    BatchProgress(FILE* err, bool terminal, bool quiet, size_t total);
    // A picture is done: failure is empty, or the whole line to print.
    void pictureDone(const std::string& failure);
    // A line that is no picture's (a path that yields nothing), printed as failures are.
    void printLine(const std::string& line);
    // Clears the progress line and prints the summary: what was written, how many failed
    // (failedBefore: failures counted before the drawing, such as paths that yield nothing),
    // the time taken. what names the result ("pictures written", "pictures in sheet.png").
    void finish(const std::string& what, size_t failedBefore);

    // A line that says the run was stopped (why: the signal's name) and how many files are
    // left undone ("3 files " + undone).
    void stopped(const std::string& why, const char* undone);

    size_t failed() const { return failures; }
    size_t written() const { return done - failures; }

private:
    void redraw(bool always);
    void clearLine();

    FILE* err;
    bool terminal, quiet;
    size_t total, done = 0, failures = 0;
    double started, lastDrawn = -1;
    bool lineShown = false;
};
