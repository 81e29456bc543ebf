#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ascii.h"

namespace platform {

namespace {

// The entry of folder that is named like component: the exact name when it exists, otherwise
// the first of the entries matching ignoring case in byte order. Empty when none matches.
std::string findEntry(const std::string& folder, const std::string& component) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        std::string name(entry->d_name);
        if (name == component) {
            closedir(dir);
            return name;
        }
        if (equalIgnoringAsciiCase(name, component)) matches.push_back(name);
    }
    closedir(dir);
    if (matches.empty()) return std::string();
    return *std::min_element(matches.begin(), matches.end());
}

// The path with every component replaced by the entry that findEntry picks. A component that
// nothing matches stays as written, so that the final fopen fails (or creates it) as it would.
std::string resolveIgnoringCase(const std::string& path) {
    std::string resolved = (!path.empty() && path[0] == '/') ? "/" : "";
    bool first = true;
    for (const std::string& component : splitComponents(path)) {
        std::string folder = resolved;
        if (!first && folder != "/") resolved += '/';
        first = false;
        std::string entry = (component == "." || component == "..")
                                ? component
                                : findEntry(folder, component);
        resolved += entry.empty() ? component : entry;
    }
    return resolved;
}

// open(2)'s flags for fopen's mode ("r", "w" or "a", then "b" and "+" in any order).
int openFlags(const char* mode) {
    bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
    }
}

// fopen that opens regular files only, as Windows refuses a folder. The descriptor is opened
// non-blocking, so that a FIFO is refused at once instead of waiting for a writer.
FILE* openRegularFile(const std::string& path, const char* mode) {
    int flags = openFlags(mode);
    if (flags < 0) return nullptr;
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

}  // namespace

FILE* openFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    std::string normalized = withBackslashesAsSlashes(path);
    if (FILE* file = openRegularFile(normalized, mode)) return file;
    std::string resolved = resolveIgnoringCase(normalized);
    if (resolved == normalized) return nullptr;
    return openRegularFile(resolved, mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
