// The names of files and folders as the system handles them: components, extensions, the
// order of a folder's listing. Portable code, shared by every backend (platform/files.cpp and
// platform/windows/files.cpp open the files).
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

// path must not be null, as std::string cannot be built from it; hasParentComponent tests for that
// first.
std::string withBackslashesAsSlashes(const char* path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Compares whole components: "a\..\b" has one, "a..b" does not.
bool hasParentComponent(const char* path) {
    if (!path) return false;
    std::vector<std::string> components = splitComponents(withBackslashesAsSlashes(path));
    return std::find(components.begin(), components.end(), "..") != components.end();
}

// A path ending in a slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a"; "/b" gives "/", where cutting at the slash would leave nothing.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool hasModelExtension(const std::string& name) {
    // The size test refuses a bare ".3ds" and keeps the pointer to the last four characters inside
    // the string.
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".3ds") == 0;
}

bool byNameIgnoringCase(const std::string& a, const std::string& b) {
    int order = strcasecmp(a.c_str(), b.c_str());
    // Names differing only in case fall back to byte order, so "A.3ds" comes before "a.3ds" and a
    // sorted listing does not depend on the order it was read in.
    return order != 0 ? order < 0 : a < b;
}

std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> components;
    size_t start = 0;
    // "/a//b" gives "a" and "b": an empty stretch has end equal to start and is skipped. The last
    // component sets start to size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

}  // namespace platform
