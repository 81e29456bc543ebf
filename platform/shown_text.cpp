/*
 * Turns bytes of unknown origin into text fit to show: printable ASCII through escapedText and
 * quotedText, or valid UTF-8 through titleText. The std::string overloads hand their bytes to the
 * pointer versions. titleText relies on utf8SequenceLength to find where each valid sequence ends.
 */
#include "platform/shown_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

std::string escapedText(const char* s, size_t maxLength, bool json) {
    std::string out;
    // The length is tested before the byte is read, so text without a NUL is not read past
    // maxLength. A null pointer gives an empty string.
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

int utf8SequenceLength(const unsigned char* p) {
    if (p[0] < 0x80) return 1;
    int length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (length == 0 || p[0] > 0xF4) return 0;
    // Keeps the first byte's data bits: for length 3 the mask is 0x0F, so E2 82 AC gives 0x20AC.
    uint32_t codePoint = p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // A NUL fails this test too, so reading stops at the terminator.
        if ((p[i] & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (p[i] & 0x3F);
    }
    // The smallest code point that needs each length. E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF) return 0;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return length;
}

std::string titleText(const std::string& s) {
    const char* const replacement = "\xEF\xBF\xBD";
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.c_str());
    const unsigned char* end = p + s.size();
    while (p < end) {
        int length = *p == 0 ? 0 : utf8SequenceLength(p);
        // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
        bool control = length == 1 ? (*p < 0x20 || *p == 0x7F) : length == 2 && p[0] == 0xC2 && p[1] < 0xA0;
        if (length == 0 || control) {
            out += replacement;
            // An invalid byte is skipped alone, so C5 41 gives U+FFFD and then 'A'.
            p += length == 0 ? 1 : length;
        } else {
            out.append(reinterpret_cast<const char*>(p), size_t(length));
            p += length;
        }
    }
    return out;
}

}  // namespace platform
