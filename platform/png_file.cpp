#include "platform/png_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/png_encoding.h"

namespace platform {

namespace {

// While it lives, SIGINT, SIGTERM and SIGHUP are noted instead of acted on, in any thread; the
// first is raised again, as it was handled before, when it ends: a process ended while it
// writes a picture leaves the picture whole or not begun, and no temporary file.
class EndSignalsAfterThePicture {
public:
    EndSignalsAfterThePicture() {
        noted = 0;
        struct sigaction note = {};
        note.sa_handler = noteEnd;
        sigemptyset(&note.sa_mask);
        for (size_t i = 0; i < count; ++i) sigaction(numbers[i], &note, &before[i]);
    }
    ~EndSignalsAfterThePicture() {
        for (size_t i = 0; i < count; ++i) sigaction(numbers[i], &before[i], nullptr);
        if (noted != 0) raise(noted);
    }
    EndSignalsAfterThePicture(const EndSignalsAfterThePicture&) = delete;
    EndSignalsAfterThePicture& operator=(const EndSignalsAfterThePicture&) = delete;

private:
    static void noteEnd(int number) {
        if (noted == 0) noted = number;
    }
    static constexpr size_t count = 3;
    static constexpr int numbers[count] = {SIGINT, SIGTERM, SIGHUP};
    static volatile sig_atomic_t noted;
    struct sigaction before[count];
};

volatile sig_atomic_t EndSignalsAfterThePicture::noted = 0;

// A new file named temporaryPrefixOf(getpid()) and a few random letters in the folder, with the
// mode of any new file (open takes the umask from it); -1 with errno set when none can be made.
int createTemporary(int folder, std::string& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t state = 0;
    if (state == 0) state = uint64_t(time(nullptr)) << 20 ^ uint64_t(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryPrefixOf(getpid());
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            name += letters[(state >> 33) % (sizeof letters - 1)];
        }
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The picture encoded into fd and synced to the disk, fd closed; false with the reason.
bool writeAndSync(int fd, int width, int height, int channels, const unsigned char* const* rows,
                  std::string& error) {
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    bool written = encodePng(file, nullptr, width, height, channels, rows, error);
    if (written && (std::fflush(file) != 0 || fsync(fd) != 0)) {
        written = false;
        error = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    return written;
}

// A new file in the folder of path, filled by writeInto (which writes, syncs and closes the
// descriptor it is given, or says why not), renamed over path once it is complete and on the
// disk, so that a reader of path never sees half a file; the folder is synced after the
// rename, so that the name lasts too.
bool writeBesideWith(const char* path, const std::function<bool(int, std::string&)>& writeInto,
                     std::string& error) {
    int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string temporary;
    int fd = createTemporary(folder, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        close(folder);
        return false;
    }
    bool written = writeInto(fd, error);
    if (written && renameat(folder, temporary.c_str(), folder, fileNameOf(path).c_str()) != 0) {
        written = false;
        error = std::strerror(errno);
    }
    if (!written) unlinkat(folder, temporary.c_str(), 0);
    // A folder that cannot be synced at all (EINVAL) keeps its names as its file system does.
    if (written && fsync(folder) != 0 && errno != EINVAL) {
        written = false;
        error = std::string("the picture is written but its folder cannot be synced: ") +
                std::strerror(errno);
    }
    close(folder);
    return written;
}

// The picture written beside path and renamed over it (writeBesideWith).
bool writeBeside(const char* path, int width, int height, int channels,
                 const unsigned char* const* rows, std::string& error) {
    return writeBesideWith(
        path,
        [&](int fd, std::string& failure) {
            return writeAndSync(fd, width, height, channels, rows, failure);
        },
        error);
}

// The picture written into the empty file at path itself, which was `seen` so: a thumbnail
// service that made the file keeps it open and reads the picture back through it, and an empty
// file loses nothing. On failure the file is left empty. A file that is no longer the empty
// one seen, or cannot be opened for writing, is written beside instead.
bool writeInPlace(const char* path, const struct stat& seen, int width, int height,
                  int channels, const unsigned char* const* rows, std::string& error) {
    int fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now;
    if (fd >= 0 && (fstat(fd, &now) != 0 || now.st_dev != seen.st_dev ||
                    now.st_ino != seen.st_ino || now.st_size != 0)) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) return writeBeside(path, width, height, channels, rows, error);
    int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    bool written = writeAndSync(fd, width, height, channels, rows, error);
    if (!written && kept >= 0 && ftruncate(kept, 0) != 0)
        error += " (and part of the picture stays in the file)";
    if (kept >= 0) close(kept);
    return written;
}

// Why the regular file at path may not be replaced, or empty when it may: it is empty or
// begins with one of the signatures (kind names what they stand for).
std::string contentProblem(const char* path, const std::vector<std::string>& signatures,
                           const std::string& kind) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("it cannot be read: ") + std::strerror(errno);
    char start[16];
    ssize_t got = read(fd, start, sizeof start);
    int errorNumber = errno;
    close(fd);
    if (got < 0) return std::string("it cannot be read: ") + std::strerror(errorNumber);
    if (got == 0) return std::string();
    for (const std::string& signature : signatures)
        if (signature.size() <= size_t(got) && signature.compare(0, signature.size(), start,
                                                                signature.size()) == 0)
            return std::string();
    return "it exists and is not " + kind;
}

// True when a and b both exist and are the same file (links followed).
bool isSameFile(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Why no file can be made at path, which does not exist, or empty when one can.
std::string newFileProblem(const char* path) {
    if (errno != ENOENT) return std::strerror(errno);
    std::string folder = folderOf(path);
    if (!isFolder(folder)) return "its folder does not exist";
    long longestName = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName > 0 && fileNameOf(path).size() > size_t(longestName))
        return std::strerror(ENAMETOOLONG);
    return std::string();
}

}  // namespace

std::string temporaryPrefixOf(int process) {
    return ".vertiko-" + std::to_string(process) + "-";
}

void removeTemporaries(const std::string& folder, int process) {
    DIR* directory = opendir(folder.c_str());
    if (!directory) return;
    const std::string prefix = temporaryPrefixOf(process);
    while (dirent* entry = readdir(directory))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(directory), entry->d_name, 0);
    closedir(directory);
}

std::string destinationProblem(const char* path, const std::vector<std::string>& signatures,
                               const std::string& kind) {
    struct stat existing;
    if (lstat(path, &existing) != 0) return newFileProblem(path);
    if (!S_ISREG(existing.st_mode)) return "not a regular file";
    return existing.st_size == 0 ? std::string() : contentProblem(path, signatures, kind);
}

std::string pictureDestinationProblem(const char* path) {
    static const std::vector<std::string> png = {std::string("\x89PNG\r\n\x1A\n", 8)};
    return destinationProblem(path, png, "a PNG picture");
}

std::string pictureDestinationProblem(const char* path, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (isSameFile(path, input.c_str())) return "it is one of the files the picture is made of";
    return pictureDestinationProblem(path);
}

bool writePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels, bool bottomRowFirst, std::string& error) {
    std::vector<const unsigned char*> rows;
    if (!pictureRows(width, height, channels, pixels, bottomRowFirst, rows, error,
                     "no picture to write"))
        return false;
    // An existing path that is not a regular file (a folder, a FIFO, a device) is refused:
    // writing would block or could not replace it; so is a file that is no picture.
    error = pictureDestinationProblem(path);
    if (!error.empty()) return false;
    EndSignalsAfterThePicture whileWriting;
    struct stat existing;
    if (lstat(path, &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_size == 0 &&
        existing.st_nlink == 1)
        return writeInPlace(path, existing, width, height, channels, rows.data(), error);
    return writeBeside(path, width, height, channels, rows.data(), error);
}

bool writeFileReplacing(const char* path, const unsigned char* data, size_t size,
                        std::string& error) {
    EndSignalsAfterThePicture whileWriting;
    return writeBesideWith(
        path,
        [&](int fd, std::string& failure) {
            bool written = true;
            for (size_t done = 0; written && done < size;) {
                ssize_t put = write(fd, data + done, size - done);
                if (put < 0 && errno == EINTR) continue;
                written = put > 0;
                if (written) done += size_t(put);
            }
            written = written && fsync(fd) == 0;
            if (!written) failure = std::strerror(errno);
            if (close(fd) != 0 && written) {
                written = false;
                failure = std::strerror(errno);
            }
            return written;
        },
        error);
}

}  // namespace platform
