/*
 * Turns the program's arguments into a CommandLine. Each option argument is matched with a table
 * of rules whose functions store what they read, and everything else is gathered as a path. Once
 * all arguments are read, the options given pick one mode (conversion, many pictures, one picture
 * or the viewer), and that mode's function checks what may go together. Only the viewer mode
 * expands the paths into files here; the others keep them as given. A result whose run is still
 * false carries the exit code: 0 after help or version, 2 for a usage error, 1 for a size out of
 * range or nothing to open.
 */
#include "app/command_line.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/file_options.h"
#include "export/gltf_convert.h"
#include "platform/files.h"
#include "platform/shown_text.h"

namespace {

const char* const usageText =
    "Usage: vertiko [--help] [--version] [--up y|z] [PATH...]\n"
    "       vertiko --output PICTURE.png [--size WxH | --size N] [--up y|z]\n"
    "               [--background none|#RRGGBB] [--timeout SECONDS] FILE\n"
    "       vertiko --output OUT [--size WxH | --size N] [--up y|z]\n"
    "               [--background none|#RRGGBB] [--recursive] [-j N] [--timeout SECONDS]\n"
    "               [--quiet] PATH...\n"
    "       vertiko --sheet SHEET.png [--columns N] [--size N] [--up y|z] [--recursive]\n"
    "               [-j N] [--timeout SECONDS] [--quiet] PATH...\n"
    "       vertiko --convert OUT.glb|OUT.gltf [--up y|z] FILE\n"
    "       vertiko --convert OUT [--up y|z] [--recursive] [-j N] [--timeout SECONDS]\n"
    "               [--quiet] PATH...\n"
    "Shows .3ds models. A PATH is a .3ds file or a folder (its .3ds files, in name order).\n"
    "Without a PATH the demo in data/ starts.\n"
    "\n"
    "  --help                print this text and exit\n"
    "  --version             print the version and exit\n"
    "  --up y|z              the axis up at first (default: the one the model shows)\n"
    "  --output PICTURE.png  write a picture of FILE as a PNG, without any window, and exit\n"
    "  --size WxH, N         the picture's size in pixels (default 800x600; N means NxN)\n"
    "  --background none|#RRGGBB  the pictures' background: transparent or one colour\n"
    "                        (default a gradient of greys)\n"
    "  --output OUT          with several files: OUT is a folder (OUT/NAME.png) or a name\n"
    "                        template with {name} and {dir} (thumbs/{dir}/{name}.png)\n"
    "  --sheet SHEET.png     write one contact sheet of every file's picture, named\n"
    "  --columns N           the sheet's columns (default: about as many as its rows)\n"
    "  --convert OUT.glb     convert FILE to glTF 2.0: one binary file, everything in it;\n"
    "                        OUT.gltf writes OUT.bin and the pictures beside it\n"
    "  --convert OUT         with several files: OUT is a folder (OUT/NAME.glb) or a name\n"
    "                        template with {name} and {dir} ending in .glb or .gltf\n"
    "  --recursive           search folders below the folders given too\n"
    "  -j N                  draw N pictures at once (default: one per core)\n"
    "  --timeout SECONDS     give up a picture that takes longer (default 60)\n"
    "  --quiet               print only the pictures that failed\n"
    "  --                    every argument after it is a PATH\n"
    "\n"
    "Mouse: drag to turn the model, middle drag to move it, the wheel to zoom.\n"
    "Keys: 1 to 9 and 0 show files 1 to 10, Space the next file, Backspace the one before,\n"
    "U switches the shown model between Z up and Y up; F12 saves the picture on the screen;\n"
    "H shows every key until it is pressed again.\n"
    "Settings: $XDG_CONFIG_HOME/vertiko/init.txt (default ~/.config/vertiko/init.txt).\n";

// What one option does to the command line being read. An option that takes a value gets it
// from "--name=value" or from the next argument; apply is false for a malformed value.
struct OptionRule {
    const char* name;
    // When false, an attached "=value" is an error and apply gets a null value.
    bool takesValue;
    bool endsProgram;  // the program exits after it, with the exit code it set
    bool (*apply)(CommandLine& line, const char* value, FILE* out);
};

// Leaves run false; as its rule ends the program, arguments after --help are never read, while a
// bad one before it is still a usage error.
bool showHelp(CommandLine& line, const char*, FILE* out) {
    std::fputs(usageText, out);
    line.exitCode = 0;
    return true;
}

bool showVersion(CommandLine& line, const char*, FILE* out) {
    std::fprintf(out, "vertiko %s\n", vertikoVersion());
    line.exitCode = 0;
    return true;
}

bool setUpAxis(CommandLine& line, const char* value, FILE*) {
    std::string axis = value;
    if (axis != "y" && axis != "z") return false;
    line.options.startYUp = axis == "y";
    // startYUp holds an axis either way, so this flag is what tells a given --up from none.
    line.upGiven = true;
    return true;
}

bool setPicturePath(CommandLine& line, const char* value, FILE*) {
    // An empty path has to be refused: later checks take an empty picturePath to mean that
    // --output was not given, and namesManyPictures looks at its last character.
    if (!*value) return false;
    line.options.picturePath = value;
    return true;
}

// Reads the digits at text into number; false when there are none. Numbers past any side a
// picture may have are kept as largestPictureSide + 1, so that they never overflow.
bool readSide(const char*& text, int& number) {
    if (*text < '0' || *text > '9') return false;
    // text is moved past the digits, which is how the caller finds the 'x' or the end of the
    // value.
    long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min(value * 10 + (*text - '0'), long(largestPictureSide) + 1);
    number = int(value);
    return true;
}

// "WxH" or "N" (N x N); sides out of range are read here and refused later.
bool setPictureSize(CommandLine& line, const char* value, FILE*) {
    int width = 0, height = 0;
    if (!readSide(value, width)) return false;
    // "300" keeps this height and gives 300 x 300; "640x480" overwrites it with 480.
    height = width;
    // Steps over the 'x' before reading, so "640x" fails for want of digits.
    if (*value == 'x' && !readSide(++value, height)) return false;
    // Anything left over, as in "640x480px", makes the value malformed; the fields below are set
    // only once the whole value has been read.
    if (*value) return false;
    line.options.pictureWidth = width;
    line.options.pictureHeight = height;
    line.sizeGiven = true;
    return true;
}

bool setBackground(CommandLine& line, const char* value, FILE*) {
    if (!readBackground(value, line.options.background)) return false;
    // Without this flag pictureOptions keeps the background that fileOptions chose.
    line.backgroundGiven = true;
    return true;
}

// The options of many pictures at once (the batch and the contact sheet).

// Reads a whole number of 1 or more into number; values above most are kept as most.
bool readCount(const char* text, int most, int& number) {
    // Refuses a sign, a blank or an empty text, since the first character must be a digit.
    if (*text < '0' || *text > '9') return false;
    long value = 0;
    // The limit at each digit keeps the product from overflowing. With most = 10, "25" goes 2,
    // then 11 instead of 25, and ends as 10.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min(value * 10 + (*text - '0'), long(most) + 1);
    // "4x" and "0" both fail, and number then keeps the value it had.
    if (*text || value < 1) return false;
    number = int(std::min(value, long(most)));
    return true;
}

bool setConvertPath(CommandLine& line, const char* value, FILE*) {
    // As with --output, an empty string stands for "not given" when the mode is chosen.
    if (!*value) return false;
    line.convertPath = value;
    return true;
}

bool setSheetPath(CommandLine& line, const char* value, FILE*) {
    if (!*value) return false;
    line.batch.sheet = value;
    return true;
}

bool setColumns(CommandLine& line, const char* value, FILE*) {
    line.batchOptionGiven = true;
    // readCount never stores 0, so later tests for columns != 0 find a given --columns.
    return readCount(value, largestPictureSide, line.batch.columns);
}

bool setWorkers(CommandLine& line, const char* value, FILE*) {
    line.batchOptionGiven = true;
    // More workers than mostWorkers are lowered to that number without a message.
    return readCount(value, mostWorkers, line.batch.workers);
}

bool setTimeout(CommandLine& line, const char* value, FILE*) {
    line.timeoutGiven = true;
    // The limit is one above the longest timeout, so that a longer one is not quietly lowered to
    // it: every larger number is read as longestPictureTimeout + 1, which the next line refuses.
    if (!readCount(value, longestPictureTimeout + 1, line.batch.timeoutSeconds)) return false;
    return line.batch.timeoutSeconds <= longestPictureTimeout;
}

bool setQuiet(CommandLine& line, const char*, FILE*) {
    // Does not set batchOptionGiven, so --quiet is accepted with a single picture or conversion
    // too; only the viewer mode refuses it.
    line.batch.quiet = true;
    return true;
}

bool setRecursive(CommandLine& line, const char*, FILE*) {
    line.batchOptionGiven = true;
    line.batch.recursive = true;
    return true;
}

// Names are compared whole, so a shortened option is unknown. "-j 4" and "-j=4" are found here;
// readOption handles "-j4" itself.
const OptionRule optionRules[] = {
    {"--help", false, true, showHelp},
    {"--version", false, true, showVersion},
    {"--up", true, false, setUpAxis},
    {"--output", true, false, setPicturePath},
    {"--size", true, false, setPictureSize},
    {"--background", true, false, setBackground},
    {"--sheet", true, false, setSheetPath},
    {"--convert", true, false, setConvertPath},
    {"--columns", true, false, setColumns},
    {"-j", true, false, setWorkers},
    {"--timeout", true, false, setTimeout},
    {"--quiet", false, false, setQuiet},
    {"--recursive", false, false, setRecursive},
};

// The pointer leads into the constant table and stays valid for the whole run; null means that no
// option has this name.
const OptionRule* findRule(const std::string& name) {
    for (const OptionRule& rule : optionRules)
        if (name == rule.name) return &rule;
    return nullptr;
}

// Lists this folder alone, not those below it. A folder that cannot be opened and one without
// models both give an empty list, after a message.
std::vector<std::string> modelFilesInFolder(const std::string& folder, FILE* err) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory) {
        std::fprintf(err, "vertiko: %s: %s\n", platform::escapedText(folder).c_str(), std::strerror(errno));
        return names;
    }
    while (dirent* entry = readdir(directory)) {
        // The entry is a bare name, so it has to be joined to the folder before it can be
        // examined. A subfolder whose name ends like a model's is left out by the second test.
        if (platform::hasModelExtension(entry->d_name) &&
            platform::isRegularFile(platform::joinPath(folder, entry->d_name)))
            names.push_back(entry->d_name);
    }
    closedir(directory);
    // readdir promises no order, so sorting is what makes the sequence of files repeatable.
    std::sort(names.begin(), names.end(), platform::byNameIgnoringCase);
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(platform::joinPath(folder, name));
    if (files.empty())
        std::fprintf(err, "vertiko: %s: no .3ds files in this folder\n", platform::escapedText(folder).c_str());
    return files;
}

// The option at argv[i] as given, with the value after it when it takes one from there.
std::string optionText(int i, int argc, char** argv) {
    std::string argument = argv[i];
    size_t equals = argument.find('=');
    const OptionRule* rule = findRule(argument.substr(0, equals));
    // Used for error messages only: "--size abc" is quoted with its value, while "--size=abc"
    // already contains it.
    if (rule && rule->takesValue && equals == std::string::npos && i + 1 < argc)
        argument += std::string(" ") + argv[i + 1];
    return argument;
}

// Applies one option argument; null for an unknown option, a missing or a malformed value.
const OptionRule* readOption(CommandLine& line, int& i, int argc, char** argv, FILE* out) {
    std::string argument = argv[i];
    size_t equals = argument.find('=');
    // Without a '=' equals is npos, and substr then takes the whole argument.
    const OptionRule* rule = findRule(argument.substr(0, equals));
    // Reached only when the table has no such name: "-j8" passes "8" on as the value, while
    // "-j8=2" stays unknown.
    if (!rule && argument.size() > 2 && argument.compare(0, 2, "-j") == 0 &&
        equals == std::string::npos) {
        // -jN, as make takes it.
        rule = findRule("-j");
        return rule->apply(line, argv[i] + 2, out) ? rule : nullptr;
    }
    if (!rule) return nullptr;
    const char* value = nullptr;
    if (rule->takesValue) {
        // The split is at the first '=', so a path may contain more of them. "--output=" passes an
        // empty value, which the rule's function judges.
        if (equals != std::string::npos) value = argv[i] + equals + 1;
        else if (i + 1 < argc) value = argv[++i];
        else return nullptr;
    } else if (equals != std::string::npos) {
        // A switch takes no value, so "--quiet=1" is refused.
        return nullptr;
    }
    return rule->apply(line, value, out) ? rule : nullptr;
}

}  // namespace

// A file named directly is taken whatever its extension; only the files found in a folder are
// chosen by name. stat follows symbolic links, so a link to a folder counts as a folder.
std::vector<std::string> modelFilesOf(const std::string& path, FILE* err) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        std::fprintf(err, "vertiko: %s: %s\n", platform::escapedText(path).c_str(), std::strerror(errno));
        return {};
    }
    if (S_ISDIR(status.st_mode)) return modelFilesInFolder(path, err);
    // Leaves out pipes, devices and sockets.
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(err, "vertiko: %s: not a regular file\n", platform::escapedText(path).c_str());
        return {};
    }
    // Reports an unreadable file now, while its path and the reason can still be named together.
    if (access(path.c_str(), R_OK) != 0) {
        std::fprintf(err, "vertiko: %s: %s\n", platform::escapedText(path).c_str(), std::strerror(errno));
        return {};
    }
    return {path};
}

std::vector<std::string> modelFilesOf(const std::vector<std::string>& paths, FILE* err) {
    std::vector<std::string> files;
    // A path that yields nothing does not stop the others, and a file named twice is listed twice.
    for (const std::string& path : paths) {
        std::vector<std::string> found = modelFilesOf(path, err);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

namespace {

// Returns a fresh CommandLine, so nothing of the half-read one reaches the caller and run is
// false. The argument is printed right behind the problem, so a problem followed by one ends in ":
// ".
CommandLine usageError(FILE* err, const char* problem, const std::string& argument) {
    CommandLine line;
    std::fprintf(err, "vertiko: %s%s\n", problem, platform::escapedText(argument).c_str());
    std::fputs(usageText, err);
    line.exitCode = 2;
    return line;
}

// The options a picture of the paths is drawn with: those of files opened by name, with what
// the command line says of pictures.
ViewerOptions pictureOptions(const CommandLine& line, const std::vector<std::string>& paths) {
    const ViewerOptions& given = line.options;
    // Starts from the defaults for files and not from the given options, so a field set by an
    // option reaches the picture only if it is copied below.
    ViewerOptions picture = fileOptions(paths);
    picture.startYUp = given.startYUp;
    // Without --up the model decides, and startYUp is not a choice of the user's.
    picture.upFromModel = !line.upGiven;
    picture.picturePath = given.picturePath;
    picture.pictureWidth = given.pictureWidth;
    picture.pictureHeight = given.pictureHeight;
    if (line.backgroundGiven) picture.background = given.background;
    return picture;
}

// A side that readSide cut down to largestPictureSide + 1 is refused here. This ends with status 1
// and one line, without the usage text of a usage error.
bool sizeInRange(CommandLine& line, FILE* err) {
    const ViewerOptions& options = line.options;
    if (pictureSideInRange(options.pictureWidth) && pictureSideInRange(options.pictureHeight))
        return true;
    std::fprintf(err, "vertiko: the picture's size must be 1 to %d pixels on each side\n",
                 largestPictureSide);
    line.exitCode = 1;
    return false;
}

// With --output: exactly one FILE, taken as it is (a folder is not expanded), and a size the
// picture can have.
CommandLine pictureCommand(CommandLine line, const std::vector<std::string>& paths, FILE* err) {
    // drawsMany has already taken every case of several paths, so what fails here is --output
    // without a path.
    if (paths.size() != 1)
        return usageError(err, "--output needs exactly one FILE", "");
    // With --recursive drawsMany has chosen many pictures already, so -j and --columns are what is
    // caught here. --timeout is not among them, as it bounds a single picture too.
    if (line.batchOptionGiven)
        return usageError(err, "-j, --recursive and --columns need several pictures", "");
    if (!sizeInRange(line, err)) return line;
    // Replaces all the options at once; the one path becomes modelPaths without a check that it
    // exists.
    line.options = pictureOptions(line, paths);
    line.run = true;
    return line;
}

// Whether --output names a folder or a template rather than one picture.
bool namesManyPictures(const std::string& output) {
    // output must not be empty, which the callers see to. "out/" counts even before the folder
    // exists, "out" only once it is a folder.
    return output.back() == '/' || output.find("{name}") != std::string::npos ||
           output.find("{dir}") != std::string::npos || platform::isFolder(output);
}

// Many pictures: a sheet, or --output with a folder or a template, several paths, or
// --recursive. One path with one picture's name is today's single picture, even for a folder.
bool drawsMany(const CommandLine& line, const std::vector<std::string>& paths) {
    // Holds even without a path, so that manyPicturesCommand can report the missing one.
    if (!line.batch.sheet.empty()) return true;
    if (line.options.picturePath.empty()) return false;
    // Left to pictureCommand, whose message asks for exactly one FILE.
    if (paths.empty()) return false;
    // Several paths with a plain picture name come this way too, and manyPicturesCommand then
    // refuses them with advice on folders and templates.
    if (paths.size() > 1 || line.batch.recursive) return true;
    return namesManyPictures(line.options.picturePath);
}

// vertiko --output OUT PATH... or --sheet SHEET.png PATH...: every path is kept as given and
// searched when the pictures are planned; the options are those of one picture.
CommandLine manyPicturesCommand(CommandLine line, const std::vector<std::string>& paths,
                                FILE* err) {
    BatchOptions& batch = line.batch;
    if (!batch.sheet.empty() && !line.options.picturePath.empty())
        return usageError(err, "--output and --sheet cannot go together", "");
    if (paths.empty()) return usageError(err, "no PATH to draw", "");
    if (!batch.sheet.empty() && line.options.background.kind == Background::Kind::None)
        return usageError(err, "--background none needs --output: a sheet has its own background",
                          "");
    if (batch.columns != 0 && batch.sheet.empty())
        return usageError(err, "--columns needs --sheet", "");
    if (batch.sheet.empty() && !namesManyPictures(line.options.picturePath))
        return usageError(err, "--output PICTURE.png needs exactly one FILE; several pictures "
                          "need a folder or a {name} template: ",
                          line.options.picturePath);
    // With {dir} alone, two files from the same folder would get the same picture name.
    if (batch.sheet.empty() && line.options.picturePath.find("{name}") == std::string::npos &&
        line.options.picturePath.find("{dir}") != std::string::npos)
        return usageError(err, "a template with {dir} needs {name} too: ",
                          line.options.picturePath);
    // Has to come before the size check: a sheet without --size gets square cells of 256 pixels in
    // place of the size of a single picture.
    if (!batch.sheet.empty() && !line.sizeGiven)
        line.options.pictureWidth = line.options.pictureHeight = defaultSheetCell;
    if (!sizeInRange(line, err)) return line;
    // The folder or template has to move into the batch before picturePath is cleared below.
    batch.output = line.options.picturePath;
    batch.paths = paths;
    // No model paths are passed, because the batch keeps them in its own list.
    line.options = pictureOptions(line, {});
    line.options.picturePath.clear();
    line.manyPictures = true;
    line.run = true;
    return line;
}

// --convert OUT FILE, or with a folder or a template, several paths or --recursive, one glTF
// file for each file the paths stand for.
CommandLine convertCommand(CommandLine line, const std::vector<std::string>& paths, FILE* err) {
    const std::string& output = line.convertPath;
    // The mode is chosen by convertPath first, so a mix with --output or --sheet arrives here to
    // be refused.
    if (!line.options.picturePath.empty() || !line.batch.sheet.empty())
        return usageError(err, "--convert cannot go with --output or --sheet", "");
    if (line.sizeGiven || line.backgroundGiven || line.batch.columns != 0)
        return usageError(err, "--size, --background and --columns need --output or --sheet",
                          "");
    if (paths.empty()) return usageError(err, "no FILE to convert", "");
    // One path is enough to count as many when OUT is a folder or a template.
    bool many = paths.size() > 1 || line.batch.recursive || namesManyPictures(output);
    bool named = output.find("{name}") != std::string::npos;
    if (many && !named && output.find("{dir}") != std::string::npos)
        return usageError(err, "a template with {dir} needs {name} too: ", output);
    // For example, "a.glb" with two paths is refused, as both results would need that one name.
    if (many && !named && !(output.back() == '/' || platform::isFolder(output)))
        return usageError(err, "several files need a folder or a {name} template: ", output);
    // The ending is checked where OUT itself spells the file name: "a.glb" and "{name}.gltf" pass,
    // "{name}.png" does not. A folder has no ending to check.
    if ((!many || named) && !isGltfName(output))
        return usageError(err, "--convert needs a name ending in .glb or .gltf: ", output);
    if (!many && (line.batchOptionGiven || line.timeoutGiven))
        return usageError(err, "-j, --timeout and --recursive need several files", "");
    line.batch.output = output;
    line.batch.paths = paths;
    line.manyConversions = many;
    // A single conversion takes its model from here, while many take theirs from batch.paths.
    line.options.modelPaths = paths;
    line.run = true;
    return line;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, FILE* out, FILE* err) {
    CommandLine line;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // After "--" even "-a.3ds" is a path. A lone "-" is always one, as an option needs more
        // than one character.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // readOption may move i on to the value, and the error message needs the place of the
            // option itself.
            int first = i;
            const OptionRule* rule = readOption(line, i, argc, argv, out);
            if (!rule)
                return usageError(err, "unknown option or bad value: ",
                                  optionText(first, argc, argv));
            if (rule->endsProgram) return line;
        } else {
            paths.push_back(argument);
        }
    }
    // The order matters: --convert comes first so that its own function reports a clash, and many
    // pictures come before one, since both may have a picturePath.
    if (!line.convertPath.empty()) return convertCommand(line, paths, err);
    if (drawsMany(line, paths)) return manyPicturesCommand(line, paths, err);
    if (!line.options.picturePath.empty()) return pictureCommand(line, paths, err);
    // From here on only the viewer is left, so options that would have no effect on it are refused
    // instead of ignored.
    if (line.sizeGiven) return usageError(err, "--size needs --output", "");
    if (line.backgroundGiven) return usageError(err, "--background needs --output", "");
    if (line.batchOptionGiven || line.timeoutGiven || line.batch.quiet)
        return usageError(err,
                          "-j, --timeout, --quiet, --recursive and --columns need --output or "
                          "--sheet",
                          "");
    std::vector<std::string> files = modelFilesOf(paths, err);
    // One usable file is enough to go on; paths that gave none have been reported by then.
    if (files.empty()) {
        std::fputs("vertiko: nothing to open\n", err);
        line.exitCode = 1;
        return line;
    }
    // The axis has to be saved first, because fileOptions builds all the options anew.
    bool startYUp = line.options.startYUp;
    line.options = fileOptions(files);
    line.options.startYUp = startYUp;
    line.options.upFromModel = !line.upGiven;
    line.run = true;
    return line;
}
