// Opening files the way Windows does: letter case is ignored and a backslash separates path
// components as a slash does. Portable code, shared by every backend.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Opens path with fopen's mode. The exact name is tried first; when it does not exist, each
// component is looked up in its folder ignoring letter case (the first match in sorted order).
// Only regular files open: a folder, a FIFO or a device gives null, without blocking.
FILE* openFile(const char* path, const char* mode);

// path with each backslash replaced by a slash.
std::string withBackslashesAsSlashes(const char* path);

// True when one component of path (slash or backslash separated) is "..". The image readers
// do not open such names: texture names come from model files and stay under data/.
bool hasParentComponent(const char* path);

// The slash-separated components of path, empty ones (from "//" or an end) left out.
std::vector<std::string> splitComponents(const std::string& path);

// What follows path's last slash: the name of the file without its folders.
std::string fileNameOf(const std::string& path);

// The folder part of path: "." when it has no slash, "/" for a file at the root.
std::string folderOf(const std::string& path);

// folder and name joined by one slash (name alone when folder is empty).
std::string joinPath(const std::string& folder, const std::string& name);

// True when name ends with ".3ds" in any letter case and has something before it.
bool hasModelExtension(const std::string& name);

// The order of names in a folder's listing: ignoring letter case, then by their bytes.
bool byNameIgnoringCase(const std::string& a, const std::string& b);

// True when path names a regular file (following links), false for anything else or nothing.
bool isRegularFile(const std::string& path);

// True when path names a folder (following links).
bool isFolder(const std::string& path);

}  // namespace platform
