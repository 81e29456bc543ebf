// Which files a run of many pictures draws and where each picture goes, settled before any
// picture is drawn: the files the paths stand for, each picture's name after the --output
// folder or template, the clashes between them and the folders to make.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_progress.h"
#include "batch/contact_sheet.h"
#include "options/batch_options.h"

// One file of the run.
struct PlannedPicture {
    std::string model;    // the .3ds file, as found
    std::string dir;      // its folder relative to the folder it was found under ("" at the top)
    std::string picture;  // where its picture goes (empty for a contact sheet)
};

struct PicturePlan {
    std::vector<PlannedPicture> pictures;
    // Paths that yield no file, each a whole line to print (names escaped); each counts as a
    // failed picture.
    std::vector<std::string> failures;
    // Folders to make before the drawing, each after the one it lies in.
    std::vector<std::string> folders;
};

// The files the paths stand for, in the order given: a regular file itself (a file found
// twice is drawn once); a folder's regular files whose names end in .3ds in any letter case,
// in name order ignoring case, and with recursive its folders' files below, each folder
// after the files above it. A path that is missing, no regular file or folder, or a folder
// without .3ds files adds a failure.
void findModelFiles(const std::vector<std::string>& paths, bool recursive, PicturePlan& plan);

// The line that says a file failed: "vertiko: 'PATH': REASON", the path quoted as shown.
std::string failureLine(const std::string& path, const std::string& reason);

// The output of a run of conversions as a template: a folder stands for its files' binary
// glTF names ("FOLDER/{name}.glb").
std::string conversionTemplate(const std::string& output);

// The file's name without its extension ("ship" of "models/ship.3ds").
std::string stemOf(const std::string& path);

// Names every picture after output: a folder (OUT/NAME.png) or a template in which "{name}"
// stands for the file's stem and "{dir}" for its dir. Lists the folders to make: the folder
// or the template's folder (its parent must exist) and, below it, those the names need.
// False, with the reason in error (a whole line), when a name would leave that folder (a ".."
// or "." in what the template puts there), two files would get the same picture, or a picture
// would replace one of the files (the same file, links followed).
bool namePictures(const std::string& output, PicturePlan& plan, std::string& error);

// Makes plan's folders that do not exist yet; false with the reason in error.
bool makePictureFolders(const PicturePlan& plan, std::string& error);

// The files batch's paths stand for, each named after output (a folder or a template), and
// the folders the names need made: all settled before anything is drawn. False, with the
// reason and then nothingDone on err ("...; no picture drawn"), when the names cannot be
// settled or a folder cannot be made.
bool planNamedFiles(const BatchOptions& batch, const std::string& output, const char* nothingDone,
                    FILE* err, PicturePlan& plan);

// The files of batch's contact sheet and its layout of cells of the given size, settled before
// any picture is drawn. False, with the reason on err, when the sheet may not be written there
// (not a regular file or PNG picture, one of its own files, no folder), has no file, or would
// be too large.
bool planSheet(const BatchOptions& batch, int cellWidth, int cellHeight, FILE* err,
               PicturePlan& plan, SheetLayout& layout);

// The end of a sheet's run, its cells all placed: the sheet written to its path, the summary
// printed; the run's status (1 when a file failed, before the drawing too, or the sheet could
// not be written, which err is told).
int writeSheet(const std::string& path, const ContactSheet& sheet, const PicturePlan& plan,
               BatchProgress& progress, FILE* err);
