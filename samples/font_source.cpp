// vertiko-font-source: writes the glyph sheet of the demo's data/font.bmp as C++ source, so that
// the program carries the same sheet built in.
//   vertiko-font-source OUTPUT.cpp REGULAR_FONT.ttf BOLD_FONT.ttf
// The sheet is white on black with grey edges, so one level per pixel holds it whole.
#include <cstdio>
#include <string>

#include "samples/font_sheet.h"
#include "samples/generate.h"

namespace {

bool isGrey(const imagefile::Picture& sheet) {
    for (size_t i = 0; i + 2 < sheet.rgb.size(); i += 3)
        if (sheet.rgb[i] != sheet.rgb[i + 1] || sheet.rgb[i] != sheet.rgb[i + 2]) return false;
    return true;
}

bool writeSource(const std::string& path, const imagefile::Picture& sheet) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "// Written at build time by vertiko-font-source; do not edit.\n");
    std::fprintf(out, "#include \"resources/builtin_font.h\"\n\n");
    std::fprintf(out, "namespace resources {\nnamespace builtinfont {\n\n");
    std::fprintf(out, "const int side = %d;\n\n", sheet.width);
    std::fprintf(out, "// One grey level per pixel, the top row first.\n");
    std::fprintf(out, "const unsigned char levels[%zu] = {\n", sheet.rgb.size() / 3);
    for (size_t i = 0; i < sheet.rgb.size(); i += 3)
        std::fprintf(out, "%u,%s", unsigned(sheet.rgb[i]), (i / 3) % 32 == 31 ? "\n" : "");
    std::fprintf(out, "};\n\n}  // namespace builtinfont\n}  // namespace resources\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vertiko-font-source OUTPUT.cpp REGULAR_FONT BOLD_FONT\n");
        return 2;
    }
    imagefile::Picture sheet;
    std::string error;
    if (!samples::renderFontSheet(argv[2], argv[3], samples::fontSheetSize, sheet, error)) {
        std::fprintf(stderr, "vertiko-font-source: %s\n", error.c_str());
        return 1;
    }
    if (!isGrey(sheet)) {
        std::fprintf(stderr, "vertiko-font-source: the sheet has colours; it needs RGB storage\n");
        return 1;
    }
    if (writeSource(argv[1], sheet)) return 0;
    std::fprintf(stderr, "vertiko-font-source: cannot write %s\n", argv[1]);
    return 1;
}
