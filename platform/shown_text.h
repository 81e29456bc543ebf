// Names as they are shown: paths and names stored in files are bytes, and whatever reaches a
// terminal or a log goes through here, so that no byte of a name can move the cursor, retitle
// the terminal or forge a line. Portable code, shared by the viewer and the tools.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The bytes of s (up to maxLength, or its first NUL) with quotes and backslashes escaped and
// every byte outside printable ASCII written as \xXX, or as \u00XX when json.
std::string escapedText(const char* s, size_t maxLength, bool json = false);
std::string escapedText(const std::string& s, bool json = false);

// escapedText in double quotes.
std::string quotedText(const char* s, size_t maxLength, bool json = false);
std::string quotedText(const std::string& s, bool json = false);

}  // namespace platform
