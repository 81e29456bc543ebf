// Writing pictures as PNG files (libpng). Portable code, shared by every backend and the tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Writes width x height pixels of `channels` bytes each (3: RGB, 4: RGBA), rows packed
// tightly, as an 8-bit PNG at path. Rows are taken bottom row first when bottomRowFirst (as
// glReadPixels delivers them), top row first otherwise. The picture is written beside path and
// renamed over it when complete, so path holds either its old content or the whole new picture.
// An existing path that is not a regular file is refused. On failure path is left as it was,
// and error says why.
bool writePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels, bool bottomRowFirst, std::string& error);

// Why writePngFile would refuse path before writing anything ("not a regular file"), or empty
// when path does not exist or is a regular file: lets a caller refuse a destination before it
// does the work of a picture.
std::string pictureDestinationProblem(const char* path);

// The same PNG encoding into bytes in memory (rows as writePngFile takes them); false with
// error set when the picture cannot be encoded.
bool encodePngBytes(int width, int height, int channels, const unsigned char* pixels,
                    bool bottomRowFirst, std::vector<unsigned char>& bytes, std::string& error);

// Writes size bytes at path as writePngFile writes a picture: beside it, renamed over it when
// complete; an existing path that is not a regular file is refused.
bool writeFileReplacing(const char* path, const unsigned char* data, size_t size,
                        std::string& error);

}  // namespace platform
