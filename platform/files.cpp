#include "platform/files.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

std::string withSlashes(const char* path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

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
        if (equalIgnoringCase(name, component)) matches.push_back(name);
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

}  // namespace

FILE* openFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    std::string normalized = withSlashes(path);
    if (FILE* file = fopen(normalized.c_str(), mode)) return file;
    std::string resolved = resolveIgnoringCase(normalized);
    if (resolved == normalized) return nullptr;
    return fopen(resolved.c_str(), mode);
}

bool hasParentComponent(const char* path) {
    if (!path) return false;
    std::vector<std::string> components = splitComponents(withSlashes(path));
    return std::find(components.begin(), components.end(), "..") != components.end();
}

}  // namespace platform
