#include "model/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/dib.h"

namespace {

// An uncompressed 8192 x 8192 picture of four bytes a pixel, with room for its headers.
const uint64_t maxPictureFileBytes = uint64_t(maxPictureSide) * maxPictureSide * 4 + (1u << 20);

bool startsWith(const uint8_t* data, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

uint32_t le16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }
uint32_t le32(const uint8_t* at) { return le16(at) | le16(at + 2) << 16; }

// The size a BMP's header claims (a bare DIB has no file header), to be judged before the
// reader allocates its rows: a 1-bit BMP of 50 MB holds 20000 x 20000 pixels, 1.2 GB decoded.
// False when the header gives no size to judge; the reader then refuses the file itself.
bool bmpClaimedSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    const size_t headerAt = startsWith(data, size, "BM", 2) ? 14 : 0, coreHeaderSize = 12;
    if (size < headerAt + 12) return false;
    if (le32(data + headerAt) == coreHeaderSize) {
        width = le16(data + headerAt + 4);
        height = le16(data + headerAt + 6);
        return true;
    }
    int32_t claimedWidth = int32_t(le32(data + headerAt + 4));
    int32_t claimedHeight = int32_t(le32(data + headerAt + 8));
    if (claimedWidth <= 0 || claimedHeight == 0 || claimedHeight == INT32_MIN) return false;
    width = uint32_t(claimedWidth);
    height = uint32_t(claimedHeight < 0 ? -claimedHeight : claimedHeight);
    return true;
}

bool endsWithTga(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".tga";
}

// Reads a regular file whole. Opened without blocking, so that a FIFO or a device put in the
// place of a picture never holds the program up.
bool readRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot be opened";
        return false;
    }
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || uint64_t(info.st_size) > maxPictureFileBytes) {
        problem = regular ? "is larger than any picture it may hold" : "is not a regular file";
        close(fd);
        return false;
    }
    bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes.resize(got);
    return true;
}

}  // namespace

bool pictureSizeAllowed(uint32_t width, uint32_t height, size_t inputBytes, uint64_t pixelsPerByte,
                        std::string& problem) {
    if (width == 0 || height == 0) {
        problem = "has no pixels";
        return false;
    }
    if (width > maxPictureSide || height > maxPictureSide) {
        problem = "is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than " + std::to_string(maxPictureSide) + " on a side";
        return false;
    }
    if (uint64_t(width) * height > uint64_t(inputBytes) * pixelsPerByte) {
        problem = "claims " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than its " + std::to_string(inputBytes) + " bytes can hold";
        return false;
    }
    return true;
}

bool decodeBmpBytes(const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    // A BMP's rows lie inside its file: at most eight pixels a byte, at one bit a pixel.
    uint32_t width = 0, height = 0;
    if (bmpClaimedSize(data, size, width, height) && !pictureSizeAllowed(width, height, size, 8, problem))
        return false;
    const char* failure = nullptr;
    RgbImage* image = decodeBmp(data, size, &failure);
    if (!image) {
        problem = failure ? failure : "cannot be read as a BMP";
        return false;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.channels = 3;
    picture.pixels.assign(image->pixels, image->pixels + size_t(image->width) * image->height * 3);
    free(image->pixels);
    free(image);
    return true;
}

bool decodePicture(const uint8_t* data, size_t size, const std::string& name, Picture& picture,
                   std::string& problem) {
    picture = Picture();
    if (startsWith(data, size, "BM", 2)) return decodeBmpBytes(data, size, picture, problem);
    if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return decodeJpegBytes(data, size, picture, problem);
    if (startsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return decodePng(data, size, picture, problem);
    if (startsWith(data, size, "\x01\xDA", 2)) return decodeSgi(data, size, picture, problem);
    if (endsWithTga(name)) return decodeTga(data, size, picture, problem);
    problem = "is no picture of a known kind (BMP, JPEG, PNG, SGI, TGA)";
    return false;
}

bool readPictureFile(const std::string& path, Picture& picture, std::string& problem) {
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, bytes, problem)) return false;
    return decodePicture(bytes.data(), bytes.size(), path, picture, problem);
}
