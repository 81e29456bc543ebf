#include "model/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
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

uint32_t be16(const uint8_t* at) { return uint32_t(at[0]) << 8 | at[1]; }
uint32_t be32(const uint8_t* at) { return be16(at) << 16 | be16(at + 2); }

// A PNG's header chunk comes first: its sides and colour type (4 and 6 carry alpha).
bool pngClaimedSize(const uint8_t* data, size_t size, PictureSize& claimed) {
    if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    claimed.width = be32(data + 16);
    claimed.height = be32(data + 20);
    claimed.channels = data[25] == 4 || data[25] == 6 ? 4 : 3;
    return true;
}

// The first frame header among a JPEG's markers (SOF0 to SOF15, without DHT, JPG and DAC).
bool jpegClaimedSize(const uint8_t* data, size_t size, PictureSize& claimed) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // markers without a length
            at += 2;
            continue;
        }
        size_t length = be16(data + at + 2);
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size) return false;
            claimed.height = be16(data + at + 5);
            claimed.width = be16(data + at + 7);
            claimed.channels = 3;
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

bool sgiClaimedSize(const uint8_t* data, size_t size, PictureSize& claimed) {
    if (size < 12) return false;
    uint32_t dimension = be16(data + 4);
    claimed.width = be16(data + 6);
    claimed.height = dimension >= 2 ? be16(data + 8) : 1;
    uint32_t channels = dimension >= 3 ? be16(data + 10) : 1;
    claimed.channels = channels == 2 || channels == 4 ? 4 : 3;
    return true;
}

// Alpha bits in the descriptor of a picture of 16 or 32 bits (its own or its colour map's).
bool tgaClaimedSize(const uint8_t* data, size_t size, PictureSize& claimed) {
    if (size < 18) return false;
    claimed.width = le16(data + 12);
    claimed.height = le16(data + 14);
    int colorBits = (data[2] & 7) == 1 ? data[7] : data[16];
    bool alpha = (data[17] & 15) != 0 && (colorBits == 16 || colorBits == 32);
    claimed.channels = alpha || ((data[2] & 7) == 3 && data[16] == 16) ? 4 : 3;
    return true;
}

bool endsWithTga(const std::string& name) {
    if (name.size() < 4) return false;
    return platform::loweredAscii(name.substr(name.size() - 4)) == ".tga";
}

}  // namespace

// Opened without blocking, so that a FIFO or a device put in the place of a picture never
// holds the program up.
bool readPictureBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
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

bool claimedPictureSize(const uint8_t* data, size_t size, const std::string& name, PictureSize& claimed) {
    claimed = PictureSize();
    if (startsWith(data, size, "BM", 2)) return bmpClaimedSize(data, size, claimed.width, claimed.height);
    if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return jpegClaimedSize(data, size, claimed);
    if (startsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return pngClaimedSize(data, size, claimed);
    if (startsWith(data, size, "\x01\xDA", 2)) return sgiClaimedSize(data, size, claimed);
    if (endsWithTga(name)) return tgaClaimedSize(data, size, claimed);
    return false;
}

bool readPictureFile(const std::string& path, Picture& picture, std::string& problem) {
    std::vector<uint8_t> bytes;
    if (!readPictureBytes(path, bytes, problem)) return false;
    return decodePicture(bytes.data(), bytes.size(), path, picture, problem);
}
