// Text between the system's byte strings and Windows' wide (UTF-16) functions.
#pragma once

#include <string>

namespace windowsbackend {

// A name as the wide functions take it: text that is valid UTF-8 converted from UTF-8 (what the
// command line gives), anything else from the current code page (names stored in old files).
std::wstring wideName(const std::string& name);

// Wide text as UTF-8.
std::string utf8Of(const wchar_t* text);

}  // namespace windowsbackend
