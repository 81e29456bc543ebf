// What the portable code uses of POSIX and of OpenGL past 1.1 that mingw-w64's headers lack,
// for the Windows build (cmake/windows.cmake includes it before every file of the system). Each
// is what Windows does in its place.
#pragma once

#ifdef __cplusplus

#include <dirent.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/win32.h"
#include "platform/windows/utf8_files.h"

// <GL/gl.h> of Windows stops at OpenGL 1.1; the names of later versions come from glext.h,
// and their functions from platform/windows/gl_functions.cpp.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

// Windows' headers define these two as nothing, for 16-bit pointers long gone; the system
// names variables so.
#undef near
#undef far

// glibc's tuning of the allocator: Windows' heap has no such knobs, and nothing changes.
#define M_TRIM_THRESHOLD (-1)
#define M_MMAP_THRESHOLD (-3)
#define M_ARENA_MAX (-8)
inline int mallopt(int, int) { return 1; }

// Opening a regular file never blocks on Windows, and its descriptors are not inherited by
// the processes it starts.
#define O_NONBLOCK 0
#define O_CLOEXEC 0

// Names are UTF-8 and opened with the wide functions (platform/windows/utf8_files.h); folders
// have no mode bits on Windows. (Function-like macros: `struct stat` stays the C library's.)
#define stat(path, status) windowsbackend::statUtf8(path, status)
#define access(path, mode) windowsbackend::accessUtf8(path, mode)
#define open(...) windowsbackend::openUtf8(__VA_ARGS__)
#define mkdir(path, mode) windowsbackend::mkdirUtf8(path)
#define DIR windowsbackend::Folder
#define dirent windowsbackend::FolderEntry
#define opendir(path) windowsbackend::openFolderUtf8(path)
#define readdir(folder) windowsbackend::readFolder(folder)
#define closedir(folder) windowsbackend::closeFolder(folder)
// A folder open stands for its own descriptor: names are looked up relative to it.
#define dirfd(folder) (folder)
#define fstatat(folder, name, status, flags) windowsbackend::statInFolder(folder, name, status)

inline std::tm* localtime_r(const std::time_t* time, std::tm* result) {
    return localtime_s(result, time) == 0 ? result : nullptr;
}

#endif
