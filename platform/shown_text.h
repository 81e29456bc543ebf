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

// A name for a window title: its bytes as UTF-8 where they are valid UTF-8, with each byte of
// an invalid sequence and each control character (C0, DEL and C1) replaced by U+FFFD. The
// result is always valid UTF-8, so that a title can always be set.
std::string titleText(const std::string& s);

// The length of the valid UTF-8 sequence that starts at p (NUL-terminated), or 0 when none
// does (overlong forms, surrogates and code points past U+10FFFF included).
int utf8SequenceLength(const unsigned char* p);

}  // namespace platform
