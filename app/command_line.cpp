#include "app/command_line.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char* const usageText =
    "Usage: vertiko [--help] [--version] [PATH...]\n"
    "Shows .3ds models. A PATH is a .3ds file or a folder (its .3ds files, in name order).\n"
    "Without a PATH the demo in data/ starts.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "  --         every argument after it is a PATH\n"
    "\n"
    "Keys: 1 to 9 and 0 show files 1 to 10, Space the next file, Backspace the one before,\n"
    "U switches the shown model between Z up and Y up; H (held) shows every key.\n"
    "Settings: $XDG_CONFIG_HOME/vertiko/init.txt (default ~/.config/vertiko/init.txt).\n";

// What one option does to the command line being read. An option that takes a value gets it
// from "--name=value" or from the next argument.
struct OptionRule {
    const char* name;
    bool takesValue;
    bool endsProgram;  // the program exits after it, with the exit code it set
    void (*apply)(CommandLine& line, const char* value, FILE* out);
};

void showHelp(CommandLine& line, const char*, FILE* out) {
    std::fputs(usageText, out);
    line.exitCode = 0;
}

void showVersion(CommandLine& line, const char*, FILE* out) {
    std::fprintf(out, "vertiko %s\n", vertikoVersion());
    line.exitCode = 0;
}

const OptionRule optionRules[] = {
    {"--help", false, true, showHelp},
    {"--version", false, true, showVersion},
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

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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
        if (endsWith3ds(entry->d_name) && isRegularFile(joinPath(folder, entry->d_name)))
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

// Applies one option argument; null for an unknown option or a missing value.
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
    rule->apply(line, value, out);
    return rule;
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

CommandLine readCommandLine(int argc, char** argv, FILE* out, FILE* err) {
    CommandLine line;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            const OptionRule* rule = readOption(line, i, argc, argv, out);
            if (!rule) {
                std::fprintf(err, "vertiko: unknown option: %s\n", argv[i]);
                std::fputs(usageText, err);
                line.exitCode = 2;
                return line;
            }
            if (rule->endsProgram) return line;
        } else {
            paths.push_back(argument);
        }
    }
    std::vector<std::string> files = modelFilesOf(paths, err);
    if (files.empty()) {
        std::fputs("vertiko: nothing to open\n", err);
        line.exitCode = 1;
        return line;
    }
    line.options = fileOptions(files);
    line.run = true;
    return line;
}
