// Names stored in .3ds files are Windows-1250 bytes; whatever shows them as Unicode reads them
// here. Portable code, shared by every backend and the converter.
#pragma once

#include <string>

namespace platform {

// The bytes as UTF-8, read as Windows-1250 (ASCII stays as it is); the five unassigned bytes
// become U+FFFD.
std::string utf8FromCp1250(const std::string& bytes);

}  // namespace platform
