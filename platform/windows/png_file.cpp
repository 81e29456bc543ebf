// Writing pictures as PNG files on Windows: as platform/png_file.cpp does, with the wide
// functions (a name in any script), the picture written beside the path and moved over it.
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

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

// Every libpng call that can fail happens here, under the library's jump buffer.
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
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A new file in the folder of path, named after it and this process, created only if it is not
// there yet.
FILE* openBeside(const char* path, std::wstring& temporary, std::string& error) {
    error = pictureDestinationProblem(path);
    if (!error.empty()) return nullptr;
    std::string name = withBackslashesAsSlashes(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folderOf(name) + "/." + fileNameOf(name) + "." +
                                std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(attempt);
        temporary = windowsbackend::wideName(candidate);
        FILE* file = _wfopen(temporary.c_str(), L"wbx");
        if (file) return file;
        if (errno != EEXIST) break;
    }
    error = std::strerror(errno);
    return nullptr;
}

}  // namespace

std::string pictureDestinationProblem(const char* path) {
    DWORD attributes = GetFileAttributesW(windowsbackend::wideName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::string();
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return "not a regular file";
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
    std::wstring temporary;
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
    if (written && !MoveFileExW(temporary.c_str(), windowsbackend::wideName(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING)) {
        written = false;
        failure.message = "cannot replace the file (Windows error " +
                          std::to_string(GetLastError()) + ")";
    }
    if (!written) {
        _wremove(temporary.c_str());
        error = failure.message;
    }
    return written;
}

}  // namespace platform
