// Writing pictures as PNG files on Windows: as platform/png_file.cpp does, with the wide
// functions (a name in any script). The picture is written beside the path under a temporary
// name, flushed to the disk and moved over the path with a write-through move; an existing
// empty file is written in place.
#include "platform/png_file.h"

#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/png_encoding.h"
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// What a Windows error code says, in the words the C library uses for its POSIX counterpart
// where there is one.
std::string problemOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return std::strerror(EACCES);
    case ERROR_FILENAME_EXCED_RANGE: return std::strerror(ENAMETOOLONG);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return std::strerror(EINVAL);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_WRITE_PROTECT: return std::strerror(EROFS);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::strerror(EEXIST);
    default: return "Windows error " + std::to_string(code);
    }
}

// While it lives, Ctrl+C and Ctrl+Break are noted instead of acted on; when it ends, a noted
// one ends the process as it would have: a process ended while it writes a picture leaves the
// picture whole or not begun, and no temporary file.
class EndAfterThePicture {
public:
    EndAfterThePicture() {
        noted = FALSE;
        SetConsoleCtrlHandler(noteEnd, TRUE);
    }
    ~EndAfterThePicture() {
        SetConsoleCtrlHandler(noteEnd, FALSE);
        if (noted) ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    EndAfterThePicture(const EndAfterThePicture&) = delete;
    EndAfterThePicture& operator=(const EndAfterThePicture&) = delete;

private:
    static BOOL WINAPI noteEnd(DWORD event) {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
        noted = TRUE;
        return TRUE;
    }
    static volatile LONG noted;
};

volatile LONG EndAfterThePicture::noted = FALSE;

// What is on the disk at a path: what the name itself is, or with followLinks what it links to.
struct Found {
    bool exists = false;
    bool regular = false;  // a file on the disk, not a folder or a device
    uint64_t size = 0;
    DWORD links = 0;
    DWORD volume = 0;
    uint64_t index = 0;
    DWORD error = 0;  // why nothing was found, when nothing was
};

Found look(const std::wstring& path, bool followLinks) {
    Found found;
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        found.error = GetLastError();
        // Something may stand there that cannot be opened at all (held by another program).
        DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            found.exists = true;
            DWORD other = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                          (followLinks ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
            found.regular = (attributes & other) == 0;
        }
        return found;
    }
    found.exists = true;
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information)) {
        // A link itself (a reparse point, when links are not followed) is no regular file, as
        // lstat has it.
        DWORD other = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                      (followLinks ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
        found.regular = (information.dwFileAttributes & other) == 0;
        found.size = (uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
        found.links = information.nNumberOfLinks;
        found.volume = information.dwVolumeSerialNumber;
        found.index = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    }
    CloseHandle(file);
    return found;
}

bool sameIdentity(const Found& a, const Found& b) {
    return a.exists && b.exists && a.volume == b.volume && a.index == b.index;
}

// A new file named temporaryPrefixOf(this process) and a few random letters in folder, opened
// for writing; null with the reason when none can be made.
FILE* createTemporary(const std::string& folder, std::wstring& temporary, std::string& error) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t state = 0;
    const int process = int(GetCurrentProcessId());
    if (state == 0) state = uint64_t(time(nullptr)) << 20 ^ uint64_t(process);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryPrefixOf(process);
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            name += letters[(state >> 33) % (sizeof letters - 1)];
        }
        temporary = windowsbackend::wideName(joinPath(folder, name));
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = problemOf(code);
            return nullptr;
        }
        int fd = _open_osfhandle(intptr_t(handle), 0);
        FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
        if (file) return file;
        error = std::strerror(errno);
        if (fd >= 0) _close(fd);
        else CloseHandle(handle);
        DeleteFileW(temporary.c_str());
        return nullptr;
    }
    error = std::strerror(EEXIST);
    return nullptr;
}

// The C library's buffers of file emptied and the file's content on the disk.
bool flushToDisk(FILE* file, std::string& error) {
    if (std::fflush(file) != 0) {
        error = std::strerror(errno);
        return false;
    }
    HANDLE handle = HANDLE(_get_osfhandle(_fileno(file)));
    if (handle != INVALID_HANDLE_VALUE && !FlushFileBuffers(handle)) {
        error = problemOf(GetLastError());
        return false;
    }
    return true;
}

// A file filled by writeInto (which writes and flushes to the disk, or says why not) and closed.
bool fillAndClose(FILE* file, const std::function<bool(FILE*, std::string&)>& writeInto,
                  std::string& error) {
    bool written = writeInto(file, error);
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    return written;
}

// A new file in the folder of path, filled by writeInto, moved over path once it is complete
// and on the disk (the move written through), so that a reader of path never sees half a file.
bool writeBesideWith(const char* path, const std::function<bool(FILE*, std::string&)>& writeInto,
                     std::string& error) {
    std::string name = withBackslashesAsSlashes(path);
    std::wstring temporary;
    FILE* file = createTemporary(folderOf(name), temporary, error);
    if (!file) return false;
    bool written = fillAndClose(file, writeInto, error);
    if (written && !MoveFileExW(temporary.c_str(), windowsbackend::wideName(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = "cannot replace the file: " + problemOf(GetLastError());
    }
    if (!written) DeleteFileW(temporary.c_str());
    return written;
}

bool writePicture(FILE* file, int width, int height, int channels,
                  const unsigned char* const* rows, std::string& error) {
    if (!encodePng(file, nullptr, width, height, channels, rows, error)) return false;
    return flushToDisk(file, error);
}

bool writeBeside(const char* path, int width, int height, int channels,
                 const unsigned char* const* rows, std::string& error) {
    return writeBesideWith(
        path,
        [&](FILE* file, std::string& failure) {
            return writePicture(file, width, height, channels, rows, failure);
        },
        error);
}

// The picture written into the empty file at path itself, which was `seen` so (a thumbnail
// service may keep it open to read the picture back; an empty file loses nothing). On failure
// the file is left empty. A file that is no longer the empty one seen, or cannot be opened for
// writing, is written beside instead.
bool writeInPlace(const char* path, const Found& seen, int width, int height, int channels,
                  const unsigned char* const* rows, std::string& error) {
    std::wstring name = windowsbackend::wideName(path);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION now = {};
    if (handle != INVALID_HANDLE_VALUE &&
        (!GetFileInformationByHandle(handle, &now) || now.dwVolumeSerialNumber != seen.volume ||
         ((uint64_t(now.nFileIndexHigh) << 32) | now.nFileIndexLow) != seen.index ||
         now.nFileSizeHigh != 0 || now.nFileSizeLow != 0)) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    if (handle == INVALID_HANDLE_VALUE) return writeBeside(path, width, height, channels, rows, error);
    HANDLE kept = INVALID_HANDLE_VALUE;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &kept, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    int fd = _open_osfhandle(intptr_t(handle), 0);
    FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    bool written = false;
    if (!file) {
        error = std::strerror(errno);
        if (fd >= 0) _close(fd);
        else CloseHandle(handle);
    } else {
        written = fillAndClose(
            file,
            [&](FILE* into, std::string& failure) {
                return writePicture(into, width, height, channels, rows, failure);
            },
            error);
    }
    if (!written && kept != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER start = {};
        if (!SetFilePointerEx(kept, start, nullptr, FILE_BEGIN) || !SetEndOfFile(kept))
            error += " (and part of the picture stays in the file)";
    }
    if (kept != INVALID_HANDLE_VALUE) CloseHandle(kept);
    return written;
}

// Why the regular file at path may not be replaced, or empty when it may: it is empty or
// begins with one of the signatures (kind names what they stand for).
std::string contentProblem(const char* path, const std::vector<std::string>& signatures,
                           const std::string& kind) {
    FILE* file = _wfopen(windowsbackend::wideName(path).c_str(), L"rb");
    if (!file) return std::string("it cannot be read: ") + std::strerror(errno);
    char start[16];
    size_t got = std::fread(start, 1, sizeof start, file);
    bool failed = std::ferror(file) != 0;
    int errorNumber = errno;
    std::fclose(file);
    if (failed) return std::string("it cannot be read: ") + std::strerror(errorNumber);
    if (got == 0) return std::string();
    for (const std::string& signature : signatures)
        if (signature.size() <= got &&
            signature.compare(0, signature.size(), start, signature.size()) == 0)
            return std::string();
    return "it exists and is not " + kind;
}

// Why no file can be made at path, where nothing was found for the reason given, or empty when
// one can.
std::string newFileProblem(const char* path, DWORD reason) {
    if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND) return problemOf(reason);
    std::string name = withBackslashesAsSlashes(path);
    std::string folder = folderOf(name);
    if (!isFolder(folder)) return "its folder does not exist";
    // NTFS and the other file systems of Windows hold names of 255 UTF-16 units.
    if (windowsbackend::wideName(fileNameOf(name)).size() > 255)
        return std::strerror(ENAMETOOLONG);
    return std::string();
}

}  // namespace

std::string temporaryPrefixOf(int process) {
    return ".vertiko-" + std::to_string(process) + "-";
}

void removeTemporaries(const std::string& folder, int process) {
    std::string pattern = joinPath(withBackslashesAsSlashes(folder.c_str()),
                                   temporaryPrefixOf(process) + "*");
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(windowsbackend::wideName(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = joinPath(folder, windowsbackend::utf8Of(found.cFileName));
        DeleteFileW(windowsbackend::wideName(name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::string destinationProblem(const char* path, const std::vector<std::string>& signatures,
                               const std::string& kind) {
    Found existing = look(windowsbackend::wideName(path), false);
    if (!existing.exists) return newFileProblem(path, existing.error);
    if (!existing.regular) return "not a regular file";
    return existing.size == 0 ? std::string() : contentProblem(path, signatures, kind);
}

std::string pictureDestinationProblem(const char* path) {
    static const std::vector<std::string> png = {std::string("\x89PNG\r\n\x1A\n", 8)};
    return destinationProblem(path, png, "a PNG picture");
}

std::string pictureDestinationProblem(const char* path, const std::vector<std::string>& inputs) {
    Found destination = look(windowsbackend::wideName(path), true);
    for (const std::string& input : inputs)
        if (sameIdentity(destination, look(windowsbackend::wideName(input), true)))
            return "it is one of the files the picture is made of";
    return pictureDestinationProblem(path);
}

bool writePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels, bool bottomRowFirst, std::string& error) {
    std::vector<const unsigned char*> rows;
    if (!pictureRows(width, height, channels, pixels, bottomRowFirst, rows, error,
                     "no picture to write"))
        return false;
    // An existing path that is not a regular file (a folder, a device) is refused; so is a
    // file that is no picture.
    error = pictureDestinationProblem(path);
    if (!error.empty()) return false;
    EndAfterThePicture whileWriting;
    Found existing = look(windowsbackend::wideName(path), false);
    if (existing.exists && existing.regular && existing.size == 0 && existing.links == 1)
        return writeInPlace(path, existing, width, height, channels, rows.data(), error);
    return writeBeside(path, width, height, channels, rows.data(), error);
}

bool writeFileReplacing(const char* path, const unsigned char* data, size_t size,
                        std::string& error) {
    EndAfterThePicture whileWriting;
    return writeBesideWith(
        path,
        [&](FILE* file, std::string& failure) {
            if (size > 0 && std::fwrite(data, 1, size, file) != size) {
                failure = std::strerror(errno);
                return false;
            }
            return flushToDisk(file, failure);
        },
        error);
}

}  // namespace platform
