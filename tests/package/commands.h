// Running a shell command from a test and reading what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct CommandRun {
    int status = -1;  // the exit status, or -1 when the command did not exit normally
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new empty file under the temporary folder, removed when this goes.
class TempFile {
public:
    TempFile() {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/vertiko-test-XXXXXX";
        int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) {
            close(descriptor);
            name = pattern;
        }
    }
    ~TempFile() {
        if (!name.empty()) std::remove(name.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return name; }

private:
    std::string name;
};

// Runs the command with sh in the current folder, its standard output and error each caught.
inline CommandRun runCommand(const std::string& command) {
    TempFile out, err;
    std::string line = "(" + command + ") >" + shellQuoted(out.path()) + " 2>" +
                       shellQuoted(err.path());
    int raw = std::system(line.c_str());
    CommandRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = contentOf(out.path());
    run.err = contentOf(err.path());
    return run;
}

inline bool commandExists(const std::string& name) {
    return runCommand("command -v " + shellQuoted(name)).status == 0;
}

// The version `vertiko --version` prints: "vertiko X.Y.Z" gives "X.Y.Z".
inline std::string programVersion(const std::string& program) {
    CommandRun run = runCommand(shellQuoted(program) + " --version");
    const std::string prefix = "vertiko ";
    if (run.status != 0 || run.out.rfind(prefix, 0) != 0 || run.out.back() != '\n') return "";
    return run.out.substr(prefix.size(), run.out.size() - prefix.size() - 1);
}
