// Opening files as Windows does: letter case ignored, backslashes as separators.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/model/case_names.h"
#include "tests/support/temp_folder.h"

namespace {

// Each file holds its own relative path, so a test sees which one was opened.
void writeNamedFiles(const TempFolder& folder, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) folder.write(path, std::vector<uint8_t>(path.begin(), path.end()));
}

// The text returned for a failed open cannot be mistaken for content, since the files written here
// hold their own paths.
std::string openedContent(const std::string& path) {
    FILE* file = platform::openFile(path.c_str(), "rb");
    if (!file) return "(not opened)";
    std::string content = readAll(file);
    fclose(file);
    return content;
}

// The files created, the path asked for, and the content expected: the path of the file chosen, or
// the text for a failed open.
struct OpenCase {
    const char* what;
    std::vector<std::string> onDisk;
    std::string asked;
    std::string opened;
};
PRINT_CASE_AS_WHAT(OpenCase)

class OpenFileCases : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenFileCases, OpensTheEntryWindowsWould) {
    TempFolder folder;
    writeNamedFiles(folder, GetParam().onDisk);
    EXPECT_EQ(openedContent(GetParam().asked), GetParam().opened) << GetParam().what;
}

// Sorted order is by byte, capitals before small letters, so "pIc.bmp", matching none exactly,
// opens "PIC.BMP". The bytes E8 and C8 differ by 0x20, just as "a" and "A" do, and must still
// count as different. Their literals are split because the "a" that follows would be read as
// another hex digit.
const OpenCase openCases[] = {
    {"exact name", {"data/font.bmp"}, "data/font.bmp", "data/font.bmp"},
    {"upper-case extension on disk in lower case", {"data/CWALL02.jpg"}, "data/CWALL02.JPG",
     "data/CWALL02.jpg"},
    {"whole name in another case", {"data/mp5sil.bmp"}, "data/MP5SIL.BMP", "data/mp5sil.bmp"},
    {"folders in another case", {"data/model/x.3ds"}, "DATA/Model/X.3DS", "data/model/x.3ds"},
    {"backslashes separate components", {"data/tex/wall.bmp"}, "data\\TEX\\Wall.bmp",
     "data/tex/wall.bmp"},
    {"exact match preferred over the others", {"data/PIC.BMP", "data/Pic.bmp", "data/pic.bmp"},
     "data/pic.bmp", "data/pic.bmp"},
    {"first in sorted order when several match", {"data/pic.bmp", "data/Pic.bmp", "data/PIC.BMP"},
     "data/pIc.bmp", "data/PIC.BMP"},
    {"doubled separators", {"data/a.txt"}, "data//A.txt", "data/a.txt"},
    {"dot components", {"data/a.txt"}, "./Data/./a.TXT", "data/a.txt"},
    {"missing file", {"data/a.txt"}, "data/b.txt", "(not opened)"},
    {"missing folder", {"data/a.txt"}, "other/a.txt", "(not opened)"},
    {"a name differing beyond case", {"data/wall.bmp"}, "data/wall.bmpx", "(not opened)"},
    {"letters outside A to Z compared exactly", {"data/\xE8" "a.bmp"}, "data/\xC8" "a.bmp",
     "(not opened)"},
};

INSTANTIATE_TEST_SUITE_P(Paths, OpenFileCases, ::testing::ValuesIn(openCases), NameByWhat());

// The temporary folder's own path is given exactly; just the part below it changes case.
TEST(OpenFile, AbsolutePathIgnoresCaseBelowTheRoot) {
    TempFolder folder;
    writeNamedFiles(folder, {"data/model/ship.3ds"});
    EXPECT_EQ(openedContent(folder.path() + "/DATA/MODEL/Ship.3DS"), "data/model/ship.3ds");
}

// The folder is found as "data" although asked for as "DATA", but the file does not exist yet, so
// there is no entry to match and its name is taken literally.
TEST(OpenFile, WriteModeCreatesTheNameAsGivenInAnExistingFolder) {
    TempFolder folder;
    folder.makeFolder("data");
    FILE* file = platform::openFile("DATA/new.txt", "wb");
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    // Closing flushes the buffered byte; read before this, the file could still be empty.
    fclose(file);
    EXPECT_EQ(openedContent("data/new.txt"), "x");
}

}  // namespace
