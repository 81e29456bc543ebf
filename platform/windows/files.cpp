// Opening files on Windows: the wide functions, so that a name in any script opens. Windows
// ignores letter case and takes a slash as a backslash by itself.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>

#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(windowsbackend::wideName(path).c_str());
}

// A device (CON, NUL, a port) answers to its name in any folder, and its attributes need not
// say so: what tells it is the type of what opens.
bool isOnDisk(const std::string& path) {
    HANDLE file = CreateFileW(windowsbackend::wideName(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

}  // namespace

FILE* openFile(const char* path, const char* mode) {
    if (!path || !mode || !isRegularFile(path)) return nullptr;
    std::wstring wideMode(mode, mode + std::strlen(mode));
    FILE* file = _wfopen(windowsbackend::wideName(path).c_str(), wideMode.c_str());
    if (!file) return nullptr;
    // A device (CON, NUL, a serial port) has a name that looks like a file's anywhere.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool isRegularFile(const std::string& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_DEVICE) == 0 && isOnDisk(path);
}

bool isFolder(const std::string& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace platform
