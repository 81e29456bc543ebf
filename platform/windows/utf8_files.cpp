#include "platform/windows/utf8_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace windowsbackend {

struct Folder {
    HANDLE search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found = {};
    bool pending = false;  // found holds an entry not yet read
    FolderEntry entry = {};
    std::string path;  // as opened
};

namespace {

// What tells a file from every other: its volume and its index on it, 96 bits that stat's
// fields (a 32-bit device, a 16-bit inode) hold as a 48-bit mix. The system compares them to
// see a file or folder named twice; two files of one run sharing a mix is a chance of about
// one in 2^48 for each pair.
void setIdentity(const std::wstring& path, struct stat* status) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileInformationByHandle(file, &information)) {
        uint64_t index = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        uint64_t mix = (index ^ (uint64_t(information.dwVolumeSerialNumber) << 17)) *
                       0x9E3779B97F4A7C15ull;
        mix ^= mix >> 29;
        status->st_dev = decltype(status->st_dev)(mix & 0xFFFFFFFFu);
        status->st_ino = decltype(status->st_ino)((mix >> 32) & 0xFFFFu);
    }
    CloseHandle(file);
}

}  // namespace

int statUtf8(const char* path, struct stat* status) {
    std::wstring name = wideName(path);
    struct _stat64 wide = {};
    if (_wstat64(name.c_str(), &wide) != 0) return -1;
    std::memset(status, 0, sizeof *status);
    status->st_dev = wide.st_dev;
    status->st_ino = wide.st_ino;
    setIdentity(name, status);
    status->st_mode = wide.st_mode;
    status->st_nlink = wide.st_nlink;
    status->st_size = decltype(status->st_size)(wide.st_size);
    status->st_mtime = decltype(status->st_mtime)(wide.st_mtime);
    return 0;
}

int accessUtf8(const char* path, int mode) { return _waccess(wideName(path).c_str(), mode); }

int openUtf8(const char* path, int flags, int mode) {
    return _wopen(wideName(path).c_str(), flags | _O_BINARY, mode);
}

int mkdirUtf8(const char* path) { return _wmkdir(wideName(path).c_str()); }

Folder* openFolderUtf8(const char* path) {
    std::string pattern = path;
    if (pattern.empty()) pattern = ".";
    if (pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
    pattern += '*';
    Folder* folder = new Folder;
    folder->search = FindFirstFileW(wideName(pattern).c_str(), &folder->found);
    if (folder->search == INVALID_HANDLE_VALUE) {
        delete folder;
        errno = ENOENT;
        return nullptr;
    }
    folder->pending = true;
    folder->path = path;
    return folder;
}

FolderEntry* readFolder(Folder* folder) {
    if (folder == nullptr) return nullptr;
    if (!folder->pending && !FindNextFileW(folder->search, &folder->found)) return nullptr;
    folder->pending = false;
    std::string name = utf8Of(folder->found.cFileName);
    size_t length = std::min(name.size(), sizeof folder->entry.d_name - 1);
    std::memcpy(folder->entry.d_name, name.data(), length);
    folder->entry.d_name[length] = '\0';
    return &folder->entry;
}

int statInFolder(Folder* folder, const char* name, struct stat* status) {
    if (folder == nullptr) {
        errno = EBADF;
        return -1;
    }
    std::string path = folder->path.empty() ? "." : folder->path;
    if (path.back() != '/' && path.back() != '\\') path += '/';
    return statUtf8((path + name).c_str(), status);
}

int closeFolder(Folder* folder) {
    if (folder == nullptr) return -1;
    FindClose(folder->search);
    delete folder;
    return 0;
}

}  // namespace windowsbackend
