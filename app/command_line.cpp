#include "app/command_line.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace {

const char* const usageText =
    "Usage: vertiko [--help] [--version] [--up y|z] [PATH...]\n"
    "       vertiko --output PICTURE.png [--size WxH | --size N] [--up y|z]\n"
    "               [--background none|#RRGGBB] FILE\n"
    "Shows .3ds models. A PATH is a .3ds file or a folder (its .3ds files, in name order).\n"
    "Without a PATH the demo in data/ starts.\n"
    "\n"
    "  --help                print this text and exit\n"
    "  --version             print the version and exit\n"
    "  --up y|z              the files' Y or Z axis up at first (default z)\n"
    "  --output PICTURE.png  write a picture of FILE as a PNG, without any window, and exit\n"
    "  --size WxH, N         the picture's size in pixels (default 800x600; N means NxN)\n"
    "  --background none|#RRGGBB  the picture's background: transparent or one colour\n"
    "                        (default a gradient of greys)\n"
    "  --                    every argument after it is a PATH\n"
    "\n"
    "Mouse: drag to turn the model, middle drag to move it, the wheel to zoom.\n"
    "Keys: 1 to 9 and 0 show files 1 to 10, Space the next file, Backspace the one before,\n"
    "U switches the shown model between Z up and Y up; F12 saves the picture on the screen;\n"
    "H (held) shows every key.\n"
    "Settings: $XDG_CONFIG_HOME/vertiko/init.txt (default ~/.config/vertiko/init.txt).\n";

// What one option does to the command line being read. An option that takes a value gets it
// from "--name=value" or from the next argument; apply is false for a malformed value.
struct OptionRule {
    const char* name;
    bool takesValue;
    bool endsProgram;  // the program exits after it, with the exit code it set
    bool (*apply)(CommandLine& line, const char* value, FILE* out);
};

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
    return true;
}

bool setPicturePath(CommandLine& line, const char* value, FILE*) {
    if (!*value) return false;
    line.options.picturePath = value;
    return true;
}

// Reads the digits at text into number; false when there are none. Numbers past any side a
// picture may have are kept as largestPictureSide + 1, so that they never overflow.
bool readSide(const char*& text, int& number) {
    if (*text < '0' || *text > '9') return false;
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
    height = width;
    if (*value == 'x' && !readSide(++value, height)) return false;
    if (*value) return false;
    line.options.pictureWidth = width;
    line.options.pictureHeight = height;
    line.sizeGiven = true;
    return true;
}

bool setBackground(CommandLine& line, const char* value, FILE*) {
    if (!readBackground(value, line.options.background)) return false;
    line.backgroundGiven = true;
    return true;
}

const OptionRule optionRules[] = {
    {"--help", false, true, showHelp},
    {"--version", false, true, showVersion},
    {"--up", true, false, setUpAxis},
    {"--output", true, false, setPicturePath},
    {"--size", true, false, setPictureSize},
    {"--background", true, false, setBackground},
};

const OptionRule* findRule(const std::string& name) {
    for (const OptionRule& rule : optionRules)
        if (name == rule.name) return &rule;
    return nullptr;
}

bool endsWith3ds(const char* name) {
    size_t length = std::strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".3ds") == 0;
}

bool byNameIgnoringCase(const std::string& a, const std::string& b) {
    int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

std::string joinPath(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::vector<std::string> modelFilesInFolder(const std::string& folder, FILE* err) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory) {
        std::fprintf(err, "vertiko: %s: %s\n", folder.c_str(), std::strerror(errno));
        return names;
    }
    while (dirent* entry = readdir(directory)) {
        if (endsWith3ds(entry->d_name) && platform::isRegularFile(joinPath(folder, entry->d_name)))
            names.push_back(entry->d_name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end(), byNameIgnoringCase);
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(joinPath(folder, name.c_str()));
    if (files.empty())
        std::fprintf(err, "vertiko: %s: no .3ds files in this folder\n", folder.c_str());
    return files;
}

// The option at argv[i] as given, with the value after it when it takes one from there.
std::string optionText(int i, int argc, char** argv) {
    std::string argument = argv[i];
    size_t equals = argument.find('=');
    const OptionRule* rule = findRule(argument.substr(0, equals));
    if (rule && rule->takesValue && equals == std::string::npos && i + 1 < argc)
        argument += std::string(" ") + argv[i + 1];
    return argument;
}

// Applies one option argument; null for an unknown option, a missing or a malformed value.
const OptionRule* readOption(CommandLine& line, int& i, int argc, char** argv, FILE* out) {
    std::string argument = argv[i];
    size_t equals = argument.find('=');
    const OptionRule* rule = findRule(argument.substr(0, equals));
    if (!rule) return nullptr;
    const char* value = nullptr;
    if (rule->takesValue) {
        if (equals != std::string::npos) value = argv[i] + equals + 1;
        else if (i + 1 < argc) value = argv[++i];
        else return nullptr;
    } else if (equals != std::string::npos) {
        return nullptr;
    }
    return rule->apply(line, value, out) ? rule : nullptr;
}

}  // namespace

std::vector<std::string> modelFilesOf(const std::string& path, FILE* err) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        std::fprintf(err, "vertiko: %s: %s\n", path.c_str(), std::strerror(errno));
        return {};
    }
    if (S_ISDIR(status.st_mode)) return modelFilesInFolder(path, err);
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(err, "vertiko: %s: not a regular file\n", path.c_str());
        return {};
    }
    if (access(path.c_str(), R_OK) != 0) {
        std::fprintf(err, "vertiko: %s: %s\n", path.c_str(), std::strerror(errno));
        return {};
    }
    return {path};
}

std::vector<std::string> modelFilesOf(const std::vector<std::string>& paths, FILE* err) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::vector<std::string> found = modelFilesOf(path, err);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

namespace {

CommandLine usageError(FILE* err, const char* problem, const std::string& argument) {
    CommandLine line;
    std::fprintf(err, "vertiko: %s%s\n", problem, argument.c_str());
    std::fputs(usageText, err);
    line.exitCode = 2;
    return line;
}

bool sideInRange(int side) { return side >= 1 && side <= largestPictureSide; }

// With --output: exactly one FILE, taken as it is (a folder is not expanded), and a size the
// picture can have.
CommandLine pictureCommand(CommandLine line, const std::vector<std::string>& paths, FILE* err) {
    if (paths.size() != 1)
        return usageError(err, "--output needs exactly one FILE", "");
    const ViewerOptions& options = line.options;
    if (!sideInRange(options.pictureWidth) || !sideInRange(options.pictureHeight)) {
        std::fprintf(err, "vertiko: the picture's size must be 1 to %d pixels on each side\n",
                     largestPictureSide);
        line.exitCode = 1;
        return line;
    }
    ViewerOptions picture = fileOptions(paths);
    picture.startYUp = options.startYUp;
    picture.picturePath = options.picturePath;
    picture.pictureWidth = options.pictureWidth;
    picture.pictureHeight = options.pictureHeight;
    if (line.backgroundGiven) picture.background = options.background;
    line.options = picture;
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
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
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
    if (!line.options.picturePath.empty()) return pictureCommand(line, paths, err);
    if (line.sizeGiven) return usageError(err, "--size needs --output", "");
    if (line.backgroundGiven) return usageError(err, "--background needs --output", "");
    std::vector<std::string> files = modelFilesOf(paths, err);
    if (files.empty()) {
        std::fputs("vertiko: nothing to open\n", err);
        line.exitCode = 1;
        return line;
    }
    bool startYUp = line.options.startYUp;
    line.options = fileOptions(files);
    line.options.startYUp = startYUp;
    line.run = true;
    return line;
}
