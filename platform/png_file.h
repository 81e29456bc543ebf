// Writing pictures as PNG files (libpng). Portable code, shared by every backend and the tools.
#pragma once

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

}  // namespace platform
