// Writing pictures as PNG files (libpng). Portable code, shared by every backend and the tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Writes width x height pixels of `channels` bytes each (3: RGB, 4: RGBA), rows packed
// tightly, as an 8-bit PNG at path. Rows are taken bottom row first when bottomRowFirst (as
// glReadPixels delivers them), top row first otherwise. The picture is written beside path,
// under a short name that begins with temporaryPrefixOf(getpid()), and renamed over it when
// complete and synced to the disk (the folder too, after the rename), so path holds either its
// old content or the whole new picture, even after a crash of the machine. The new file gets
// the mode of any new file, from the umask, which is left as it is. An existing empty regular
// file (what a thumbnail service hands over, keeping it open to read the picture back) is
// written in place instead: nothing can be lost there.
// An existing path that is not a regular file is refused. On failure path is left as it was,
// and error says why.
bool writePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels, bool bottomRowFirst, std::string& error);

// Why a file may not be written at path, or empty when it may: the path exists and is not a
// regular file, or holds something that begins with none of the signatures (kind says what
// they stand for: "it exists and is not " + kind), or no file can be made there (its folder
// does not exist, its name is too long). An empty file may always be written.
std::string destinationProblem(const char* path, const std::vector<std::string>& signatures,
                               const std::string& kind);

// Why writePngFile would refuse path before writing anything, or empty when it would not: an
// existing path that is not a regular file, or a file that holds something other than a PNG
// picture (a picture replaces only an older picture or an empty file); a new path whose folder
// does not exist or whose name is too long for it. Lets a caller refuse a destination before
// it does the work of a picture.
std::string pictureDestinationProblem(const char* path);
// The same, and also refused when path is one of inputs, the files the picture is made of
// (the same file, links followed).
std::string pictureDestinationProblem(const char* path, const std::vector<std::string>& inputs);

// The temporary files of process start with this name, in the folder of their picture.
std::string temporaryPrefixOf(int process);
// Removes the temporary files that process, ended while it wrote, left in folder.
void removeTemporaries(const std::string& folder, int process);

// The same PNG encoding into bytes in memory (rows as writePngFile takes them); false with
// error set when the picture cannot be encoded.
bool encodePngBytes(int width, int height, int channels, const unsigned char* pixels,
                    bool bottomRowFirst, std::vector<unsigned char>& bytes, std::string& error);

// Writes size bytes at path as writePngFile writes a picture: beside it, renamed over it when
// complete; an existing path that is not a regular file is refused.
bool writeFileReplacing(const char* path, const unsigned char* data, size_t size,
                        std::string& error);

}  // namespace platform
