// What the command line asks of a run that draws many pictures: one picture per file into a
// folder or a name template (vertiko --output OUT PATH...), or one contact sheet of all of them
// (vertiko --sheet SHEET.png PATH...). The pictures themselves take the viewer's options.
#pragma once

#include <string>
#include <vector>

struct BatchOptions {
    // A folder (its name ends in '/' or it exists as one) or a template with "{name}" and
    // optionally "{dir}"; empty with a sheet.
    std::string output;
    // The contact sheet's path; empty: one picture per file.
    std::string sheet;
    // The paths as given: files and folders.
    std::vector<std::string> paths;
    // Folders are searched below their own files too.
    bool recursive = false;
    // Pictures drawn at once, each in a worker process of its own; 0: one per core.
    int workers = 0;
    // A picture that takes longer ends its worker and counts as failed (the one picture of
    // --output FILE ends the program).
    int timeoutSeconds = 60;
    // Only failures are printed: no progress, no summary.
    bool quiet = false;
    // The sheet's columns; 0: as many as make it about square.
    int columns = 0;
};

// The longest time a picture may be given, in seconds, and the most workers of a run.
const int longestPictureTimeout = 86400;
const int mostWorkers = 1024;
