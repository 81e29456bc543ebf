#include "platform/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

struct WriteFailure {
    std::string message;
};

void onPngError(png_structp png, png_const_charp message) {
    static_cast<WriteFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Every libpng call that can fail happens here, under the library's jump buffer, so that an
// error comes back as false with what the library said.
bool encode(FILE* file, int width, int height, int channels, const unsigned char* const* rows,
            WriteFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    if (!png) {
        failure.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (failure.message.empty()) failure.message = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const int colorType = channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The fastest zlib level with one cheap filter: for pictures of rendered models this costs a
    // few per cent in size and saves most of the time of the default level.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A new file in the folder of path, to be renamed over path once it is complete, so that a
// reader of path never sees half a picture. An existing path that is not a regular file (a
// folder, a FIFO, a device) is refused: writing would block or could not replace it.
FILE* openBeside(const char* path, std::string& temporary, std::string& error) {
    error = pictureDestinationProblem(path);
    if (!error.empty()) return nullptr;
    temporary = folderOf(path) + "/." + fileNameOf(path) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // mkstemp makes the file private; a picture gets the mode a new file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = std::strerror(errno);
        close(fd);
        std::remove(temporary.c_str());
    }
    return file;
}

}  // namespace

std::string pictureDestinationProblem(const char* path) {
    struct stat existing;
    if (lstat(path, &existing) == 0 && !S_ISREG(existing.st_mode)) return "not a regular file";
    return std::string();
}

bool writePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels, bool bottomRowFirst, std::string& error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        error = "no picture to write";
        return false;
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    std::vector<const unsigned char*> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) {
        size_t source = bottomRowFirst ? rows.size() - 1 - y : y;
        rows[y] = pixels + source * rowBytes;
    }
    std::string temporary;
    FILE* file = openBeside(path, temporary, error);
    if (!file) return false;
    WriteFailure failure;
    bool written = encode(file, width, height, channels, rows.data(), failure);
    if (std::fflush(file) != 0 && written) {
        written = false;
        failure.message = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure.message = std::strerror(errno);
    }
    if (written && std::rename(temporary.c_str(), path) != 0) {
        written = false;
        failure.message = std::strerror(errno);
    }
    if (!written) {
        std::remove(temporary.c_str());
        error = failure.message;
    }
    return written;
}

bool encodePngBytes(int width, int height, int channels, const unsigned char* pixels,
                    bool bottomRowFirst, std::vector<unsigned char>& bytes, std::string& error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        error = "no picture to encode";
        return false;
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    std::vector<const unsigned char*> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels + (bottomRowFirst ? rows.size() - 1 - y : y) * rowBytes;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (!memory) {
        error = std::strerror(errno);
        return false;
    }
    WriteFailure failure;
    bool encoded = encode(memory, width, height, channels, rows.data(), failure);
    encoded = std::fclose(memory) == 0 && encoded;
    if (encoded) bytes.assign(buffer, buffer + size);
    else error = failure.message.empty() ? "out of memory" : failure.message;
    std::free(buffer);
    return encoded;
}

bool writeFileReplacing(const char* path, const unsigned char* data, size_t size,
                        std::string& error) {
    std::string temporary;
    FILE* file = openBeside(path, temporary, error);
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    if (!written) error = std::strerror(errno);
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = std::strerror(errno);
    }
    if (written && std::rename(temporary.c_str(), path) != 0) {
        written = false;
        error = std::strerror(errno);
    }
    if (!written) std::remove(temporary.c_str());
    return written;
}

}  // namespace platform
