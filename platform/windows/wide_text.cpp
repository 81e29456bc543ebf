/*
 * Converts names to UTF-16 and back, each way calling Windows twice: once to measure, once to fill
 * a string of that length.
 */
#include "platform/windows/wide_text.h"

#include "platform/shown_text.h"
#include "platform/win32.h"

namespace windowsbackend {

namespace {

bool isUtf8(const std::string& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
    while (*p != 0) {
        int length = platform::utf8SequenceLength(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

}  // namespace

std::wstring wideName(const std::string& name) {
    // MultiByteToWideChar fails on a size of 0, so an empty name must not reach it.
    if (name.empty()) return std::wstring();
    UINT codePage = isUtf8(name) ? CP_UTF8 : CP_ACP;
    int length = MultiByteToWideChar(codePage, 0, name.data(), int(name.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, name.data(), int(name.size()), &wide[0], length);
    return wide;
}

std::string utf8Of(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With -1 as the input size the count includes the terminator: "ab" gives 3, empty text 1, a
    // failure 0.
    if (length <= 1) return std::string();
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
    // Drops the terminator written with the text, so "ab" ends with size 2.
    utf8.resize(size_t(length - 1));
    return utf8;
}

}  // namespace windowsbackend
