// The start-up settings file data/init.txt.
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "state/globals.h"

namespace {

// A longer line reaches the parser in pieces of at most 99 characters, each split as a line of its
// own.
const int lineSize = 100;

void lowerCaseAsciiLetters(char* text) {
    for (char* c = text; *c; ++c) *c = platform::lowerAscii(*c);
}

// Only the first character counts, in either case because the value is not lower-cased. An empty
// or unknown value keeps the setting as it was.
void applyFullscreenValue(const char* value, bool& ask) {
    switch (value[0]) {
    case 'A': case 'a': case 'Y': case 'y':
        Settings.fullscreen = true;
        break;
    case 'N': case 'n':
        Settings.fullscreen = false;
        break;
    case 'M': case 'm':
        ask = true;
        break;
    default:
        break;
    }
}

void applyAntialiasValue(const char* value) {
    if (value[0] == 'N' || value[0] == 'n') Settings.antialias = false;
    else if (value[0] == 'Y' || value[0] == 'y') Settings.antialias = true;
}

// The stored flag is the reverse of the number in the file: 0 sets english to 1, and 1 sets it to
// 0. Text without a leading number reads as 0.
void applyLanguageValue(int n) {
    if (n == 0) Settings.english = 1;
    else if (n == 1) Settings.english = 0;
}

void applySetting(const char* key, const char* value, bool& ask) {
    int n = std::atoi(value);
    if (std::strcmp(key, "width") == 0) Settings.width = n;
    else if (std::strcmp(key, "height") == 0) Settings.height = n;
    else if (std::strcmp(key, "colorbit") == 0) Settings.colorBits = n;
    else if (std::strcmp(key, "fullscreen") == 0) applyFullscreenValue(value, ask);
    else if (std::strcmp(key, "language") == 0) applyLanguageValue(n);
    else if (std::strcmp(key, "antialias") == 0) applyAntialiasValue(value);
}

}  // namespace

// Spaces and tabs vanish, a slash starts a comment, the first '=' splits key from value and
// later ones are dropped. Key and value together never hold more than size - 1 characters,
// because fgets reads at most that many.
bool readSettingsLine(char* line, FILE* file, char* key, char* value, int size) {
    if (!std::fgets(line, size, file)) {
        line[0] = '\0';
        return false;
    }
    int keyLength = 0;
    int valueLength = 0;
    bool inValue = false;
    for (const char* c = line; *c; ++c) {
        // The file is opened in binary mode, so a CR LF line leaves '\r' at the end of the value,
        // where atoi stops.
        if (*c == '\n' || *c == '/') break;
        if (*c == ' ' || *c == '\t') continue;
        if (*c == '=') {
            inValue = true;
            continue;
        }
        // "Width = 1024 / wide" gives the key "Width" and the value "1024".
        if (inValue) value[valueLength++] = *c;
        else key[keyLength++] = *c;
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    return true;
}

bool readSettings() { return readSettingsFrom("data/init.txt", true); }

bool readSettingsFrom(const std::string& path, bool askWhenMissing) {
    bool ask = false;
    // Files opened by name start in a window: a key the file leaves out keeps that default.
    if (!askWhenMissing) Settings.fullscreen = false;
    FILE* file = path.empty() ? nullptr : platform::openFile(path.c_str(), "rb");
    if (!file) return askWhenMissing;
    char line[lineSize];
    char key[lineSize];
    char value[lineSize];
    while (readSettingsLine(line, file, key, value, lineSize)) {
        lowerCaseAsciiLetters(key);
        applySetting(key, value, ask);
    }
    std::fclose(file);
    if (Settings.width == 0) Settings.width = 800;
    if (Settings.height == 0) Settings.height = 600;
    if (Settings.colorBits == 0) Settings.colorBits = 16;
    return ask;
}
