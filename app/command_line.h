// The command line: vertiko [--help] [--version] [--up y|z] [PATH...], or
// vertiko --output PICTURE.png [--size WxH | --size N] [--up y|z] [--background B]
// [--timeout SECONDS] FILE, or
// many pictures at once: vertiko --output OUT ... PATH... and vertiko --sheet SHEET.png ...
// PATH..., or glTF files: vertiko --convert OUT.glb|OUT.gltf [--up y|z] FILE, and for many
// files vertiko --convert OUT ... PATH....
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "options/batch_options.h"
#include "options/viewer_options.h"

struct CommandLine {
    // false: the program ends at once with exitCode (help, version, a usage error, nothing to
    // open); true: the viewer runs with options.
    bool run = false;
    int exitCode = 0;
    ViewerOptions options;
    // --size was given (it means nothing without --output).
    bool sizeGiven = false;
    // --background was given (it means nothing without --output either).
    bool backgroundGiven = false;
    // --up was given: every file starts with that axis up, whatever its model shows.
    bool upGiven = false;
    // Many pictures at once: a folder or template of pictures, or a contact sheet, as batch
    // says; options are then those of each picture (without its path).
    bool manyPictures = false;
    BatchOptions batch;
    // -j, --recursive or --columns was given (they need many pictures).
    bool batchOptionGiven = false;
    // --timeout was given (it needs --output or --sheet); batch.timeoutSeconds bounds the one
    // picture of --output FILE too.
    bool timeoutGiven = false;
    // --convert OUT: the glTF file of the one FILE, or with many files batch.output names
    // where each goes (manyConversions).
    std::string convertPath;
    bool manyConversions = false;
};

// The side of a contact sheet's cell when --size is not given.
const int defaultSheetCell = 256;

// Reads the arguments (argv[0] is the program). Help and version go to out; usage errors and
// every path that yields no file go to err, one line each. With --output the options name the
// picture and its one file; a picture size out of range ends the program with status 1.
CommandLine readCommandLine(int argc, char** argv, FILE* out, FILE* err);

// The .3ds files a path stands for: the file itself when it is a regular file, a folder's
// regular files whose names end in .3ds in any letter case, in name order ignoring case.
// A path that yields nothing is named on err with the reason.
std::vector<std::string> modelFilesOf(const std::string& path, FILE* err);
// The files of all the paths, in the order given.
std::vector<std::string> modelFilesOf(const std::vector<std::string>& paths, FILE* err);

// The version the build was configured with, "X.Y.Z".
const char* vertikoVersion();
