// Pictures for the textures of files opened by name: one decoded form for every format, and
// the reader that tells a file's format by its content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rows packed tightly, the bottom row of the picture first; each pixel red, green, blue and,
// when channels is 4, alpha.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    bool hasAlpha() const { return channels == 4; }
};

// No side of a picture may pass this; larger pictures are refused before anything is
// allocated for them.
const uint32_t maxPictureSide = 8192;

// Each decoder fills picture and returns true, or returns false with problem saying what it
// refused. None reads outside the bytes it is given.
bool decodeTga(const uint8_t* data, size_t size, Picture& picture, std::string& problem);
bool decodeSgi(const uint8_t* data, size_t size, Picture& picture, std::string& problem);
bool decodePng(const uint8_t* data, size_t size, Picture& picture, std::string& problem);
bool decodeJpegBytes(const uint8_t* data, size_t size, Picture& picture, std::string& problem);
bool decodeBmpBytes(const uint8_t* data, size_t size, Picture& picture, std::string& problem);

// The picture in data, told by its signature: BMP, JPEG, PNG, SGI; a TGA (which has none) when
// name ends in ".tga" and nothing else matched.
bool decodePicture(const uint8_t* data, size_t size, const std::string& name, Picture& picture,
                   std::string& problem);

// The picture in the regular file at path (nothing else is opened), by decodePicture.
bool readPictureFile(const std::string& path, Picture& picture, std::string& problem);

// The bytes of the regular file at path, opened without blocking; false with problem set when
// it is no regular file, cannot be opened or is larger than any picture may be.
bool readPictureBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem);

// What a picture's header claims, read without decoding anything: its sides and the channels
// its decoded form will most likely have (a PNG's transparency chunk may still add alpha).
struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 3;
};

// The size the header of the picture in data claims, told as decodePicture tells the kind;
// false when no header of a known kind gives one (decodePicture then refuses the file itself).
bool claimedPictureSize(const uint8_t* data, size_t size, const std::string& name, PictureSize& claimed);

// Whether a picture of width x height pixels is one a decoder may allocate: both sides from 1
// to maxPictureSide, and no more pixels than pixelsPerByte for each byte of input it has.
// Sets problem when not.
bool pictureSizeAllowed(uint32_t width, uint32_t height, size_t inputBytes, uint64_t pixelsPerByte,
                        std::string& problem);

// A texture map's amount below 1 mixes its picture with the material's diffuse colour, as
// files opened by name show it: each colour channel becomes diffuse * (1 - amount) + texel *
// amount, rounded; alpha stays as it is.
void mixWithDiffuse(Picture& picture, const uint8_t (&diffuse)[3], float amount);
