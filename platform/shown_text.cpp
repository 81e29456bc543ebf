#include "platform/shown_text.h"

#include <cstdio>
#include <cstring>

namespace platform {

std::string escapedText(const char* s, size_t maxLength, bool json) {
    std::string out;
    for (size_t i = 0; s && i < maxLength && s[i] != 0; ++i) {
        unsigned char c = (unsigned char)s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c > 0x7E) {
            char escape[8];
            std::snprintf(escape, sizeof escape, json ? "\\u%04x" : "\\x%02x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string escapedText(const std::string& s, bool json) {
    return escapedText(s.c_str(), s.size(), json);
}

std::string quotedText(const char* s, size_t maxLength, bool json) {
    return "\"" + escapedText(s, maxLength, json) + "\"";
}

std::string quotedText(const std::string& s, bool json) {
    return quotedText(s.c_str(), s.size(), json);
}

}  // namespace platform
