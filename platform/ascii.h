// ASCII letter case, the one rule for names read or compared ignoring case: A to Z become a to
// z, every other byte stays as it is (names are bytes, in no known encoding). Portable code.
#pragma once

#include <string>

namespace platform {

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string loweredAscii(std::string s) {
    for (char& c : s) c = lowerAscii(c);
    return s;
}

inline bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace platform
