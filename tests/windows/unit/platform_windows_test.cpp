// The Windows backend's own parts, run under Wine: names between UTF-8 and the wide functions,
// files and folders opened by such names, the identities stat gives, PNG files written under
// them (and what they refuse to replace, the empty file written in place, the temporaries),
// the process's time limit ended in time, and the window class record of a 32-bit program's
// size.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/deadline.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/user_folders.h"
#include "platform/win32.h"
#include "platform/windows/utf8_files.h"
#include "platform/windows/wide_text.h"

namespace {

using windowsbackend::utf8Of;
using windowsbackend::wideName;

// Names a code page cannot hold all of, and plain ones.
const char* const names[] = {"plain.3ds", "\xD0\xBC\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C.3ds",
                             "\xE6\x97\xA5\xE6\x9C\xAC \xC5\xBE.3ds", "two  spaces.3ds"};

// A fresh folder under the temporary folder, removed with its files afterwards.
class Folder : public ::testing::Test {
protected:
    // The process id in the name keeps test programs running at the same time apart.
    // CreateDirectoryW fails on a folder that exists already, so a test does not start among the
    // files of an earlier run.
    void SetUp() override {
        wchar_t temporary[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temporary);
        // GetTempPathW ends its path with a backslash, so the name follows without a separator of
        // its own.
        root = platform::withBackslashesAsSlashes(utf8Of(temporary).c_str()) + "vertiko-test-" +
               std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(wideName(root).c_str(), nullptr));
    }
    // RemoveDirectoryW takes only empty folders, hence the order: the recorded files, then the
    // subfolder some tests make, then root. Where a test made no subfolder that call just fails. A
    // file missing from made would keep root in place.
    void TearDown() override {
        for (const std::string& path : made) DeleteFileW(wideName(path).c_str());
        RemoveDirectoryW(wideName(root + "/folder").c_str());
        RemoveDirectoryW(wideName(root).c_str());
    }
    // Writes text to root/name with the wide C runtime, apart from the code under test.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = root + "/" + name;
        FILE* file = _wfopen(wideName(path).c_str(), L"wb");
        EXPECT_NE(file, nullptr) << name;
        if (file != nullptr) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
        // Recorded even if the open failed; deleting a file that is not there does no harm.
        made.push_back(path);
        return path;
    }
    std::string root;
    std::vector<std::string> made;
};

TEST(WideText, NamesGoToWideAndBackWhole) {
    // A character lost to a code page on the way would come back as another one, so equality after
    // both conversions shows that nothing was dropped.
    for (const char* name : names) EXPECT_EQ(name, utf8Of(wideName(name).c_str()));
    // Bytes that are no UTF-8 (a name stored in an old file) are read in the code page.
    EXPECT_EQ(1u, wideName("\xE9").size());
    EXPECT_TRUE(wideName("").empty());
}

TEST_F(Folder, FilesOpenByNamesInAnyScript) {
    for (const char* name : names) {
        // Each file holds its own name as content, so that opening the wrong file shows up in the
        // comparison below.
        std::string path = write(name, name);
        FILE* file = platform::openFile(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << name;
        char content[64] = {};
        // One byte less than the buffer is read, which leaves the last of the zeroed bytes as the
        // end of the string.
        std::fread(content, 1, sizeof content - 1, file);
        std::fclose(file);
        EXPECT_STREQ(name, content);
        EXPECT_TRUE(platform::isRegularFile(path)) << name;
        EXPECT_FALSE(platform::isFolder(path)) << name;
        // Backslashes and another letter case name the same file, as Windows has it.
        std::string other = path;
        // root was built with forward slashes, so this turns every separator of the path, not just
        // the last.
        for (char& c : other) c = c == '/' ? '\\' : c;
        FILE* again = platform::openFile(other.c_str(), "rb");
        EXPECT_NE(again, nullptr) << other;
        if (again != nullptr) std::fclose(again);
    }
}

TEST_F(Folder, OnlyRegularFilesOpen) {
    ASSERT_TRUE(CreateDirectoryW(wideName(root + "/folder").c_str(), nullptr));
    // NUL and CON are device names: Windows can open them although no such file exists in the
    // folder, so a successful open alone does not prove a regular file.
    const std::string refused[] = {root + "/folder", root + "/missing.3ds", "NUL", "CON"};
    for (const std::string& path : refused) {
        FILE* file = platform::openFile(path.c_str(), "rb");
        EXPECT_EQ(file, nullptr) << path;
        // Closes a file that was opened against expectation, so that the loop can go on to the
        // other paths.
        if (file != nullptr) std::fclose(file);
        EXPECT_FALSE(platform::isRegularFile(path)) << path;
    }
    EXPECT_TRUE(platform::isFolder(root + "/folder"));
}

TEST_F(Folder, StatTellsFilesApartAndKnowsOneFileByTwoNames) {
    std::string first = write(names[1], "a"), second = write(names[2], "b");
    struct stat a = {}, b = {}, sameAsA = {};
    ASSERT_EQ(0, windowsbackend::statUtf8(first.c_str(), &a));
    ASSERT_EQ(0, windowsbackend::statUtf8(second.c_str(), &b));
    // The same file as first, with a backslash before its name instead of the slash write() uses.
    std::string spelledOtherwise = root + "\\" + names[1];
    ASSERT_EQ(0, windowsbackend::statUtf8(spelledOtherwise.c_str(), &sameAsA));
    EXPECT_TRUE(S_ISREG(a.st_mode));
    EXPECT_EQ(1, a.st_size);
    // Only the pair identifies a file. Both files lie in one folder and can share st_dev, so a
    // test of st_dev alone would take them for the same.
    EXPECT_FALSE(a.st_dev == b.st_dev && a.st_ino == b.st_ino);
    EXPECT_TRUE(a.st_dev == sameAsA.st_dev && a.st_ino == sameAsA.st_ino);
    EXPECT_NE(0, windowsbackend::statUtf8((root + "/missing").c_str(), &b));
}

TEST_F(Folder, ListingGivesTheNamesInUtf8) {
    // The listing includes the folder itself and its parent, as a POSIX listing does, so they are
    // expected beside the written names.
    std::set<std::string> expected = {".", ".."};
    for (const char* name : names) {
        write(name, "x");
        expected.insert(name);
    }
    windowsbackend::Folder* folder = windowsbackend::openFolderUtf8(root.c_str());
    ASSERT_NE(folder, nullptr);
    // A set, because the order in which a folder lists its entries is not part of what is tested.
    std::set<std::string> listed;
    while (windowsbackend::FolderEntry* entry = windowsbackend::readFolder(folder))
        listed.insert(entry->d_name);
    EXPECT_EQ(0, windowsbackend::closeFolder(folder));
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(nullptr, windowsbackend::openFolderUtf8((root + "/missing").c_str()));
}

TEST_F(Folder, PngFilesAreWrittenUnderAnyNameAndReplaced) {
    // Four pixels of three bytes: red and green, then blue and white.
    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::string path = root + "/" + names[2] + ".png", error;
    // writePngFile makes this file, not write(), so it is recorded by hand for TearDown.
    made.push_back(path);
    ASSERT_TRUE(platform::writePngFile(path.c_str(), 2, 2, 3, pixels, true, error)) << error;
    // The second call finds the picture of the first under the same name and has to replace it.
    ASSERT_TRUE(platform::writePngFile(path.c_str(), 2, 2, 3, pixels, false, error)) << error;
    EXPECT_TRUE(platform::isRegularFile(path));
    EXPECT_TRUE(platform::pictureDestinationProblem(path.c_str()).empty());
    // Nothing is left beside it.
    windowsbackend::Folder* folder = windowsbackend::openFolderUtf8(root.c_str());
    ASSERT_NE(folder, nullptr);
    int entries = 0;
    while (windowsbackend::readFolder(folder) != nullptr) ++entries;
    windowsbackend::closeFolder(folder);
    // The two dot entries and the picture make 3; a temporary file left behind would make 4.
    EXPECT_EQ(3, entries);
    ASSERT_TRUE(CreateDirectoryW(wideName(root + "/folder").c_str(), nullptr));
    EXPECT_EQ("not a regular file", platform::pictureDestinationProblem((root + "/folder").c_str()));
    EXPECT_FALSE(platform::writePngFile((root + "/folder").c_str(), 2, 2, 3, pixels, true, error));
}

TEST_F(Folder, PictureDestinationsAreRefusedAsOnEverySystem) {
    const std::string text = write("text.png", "not a picture");
    const std::string empty = write("empty.png", "");
    // Only the eight signature bytes are those of a PNG. The file is still accepted below, so the
    // check goes by how a file starts and not by whether it decodes.
    const std::string picture = write("old.png", std::string("\x89PNG\r\n\x1A\n", 8) + "rest");
    EXPECT_EQ("it exists and is not a PNG picture",
              platform::pictureDestinationProblem(text.c_str()));
    // An empty file, a PNG and a name not yet taken may all be written to; the text above, which
    // has content of another kind, may not.
    EXPECT_EQ("", platform::pictureDestinationProblem(empty.c_str()));
    EXPECT_EQ("", platform::pictureDestinationProblem(picture.c_str()));
    EXPECT_EQ("", platform::pictureDestinationProblem((root + "/" + names[1] + ".png").c_str()));
    EXPECT_EQ("its folder does not exist",
              platform::pictureDestinationProblem((root + "/missing/a.png").c_str()));
    // A name of 300 characters is over the 255 that Windows file systems allow for one part of a
    // path. The expected words are the C runtime's for that error.
    EXPECT_EQ(std::strerror(ENAMETOOLONG),
              platform::pictureDestinationProblem((root + "/" + std::string(300, 'n')).c_str()));
    // The source is spelled with a backslash and in capitals, yet names old.png, so the comparison
    // must not be one of plain strings. The next check passes a source that is a different file.
    EXPECT_EQ("it is one of the files the picture is made of",
              platform::pictureDestinationProblem(picture.c_str(), {root + "\\OLD.PNG"}));
    EXPECT_EQ("", platform::pictureDestinationProblem(picture.c_str(), {text}));
    // The list holds the starts that are accepted. The text begins with "not" and passes; the
    // picture begins with the PNG signature and is refused, and the last argument ends up in the
    // message.
    EXPECT_EQ("it exists and is not a text",
              platform::destinationProblem(picture.c_str(), {"not"}, "a text"));
    EXPECT_EQ("", platform::destinationProblem(text.c_str(), {"not"}, "a text"));
    const unsigned char pixels[3] = {1, 2, 3};
    std::string error;
    // The write makes the same check itself and reports it in the same words, so a caller that did
    // not ask beforehand still keeps its file.
    EXPECT_FALSE(platform::writePngFile(text.c_str(), 1, 1, 3, pixels, true, error));
    EXPECT_EQ("it exists and is not a PNG picture", error);
}

TEST_F(Folder, AnEmptyFileIsWrittenInPlaceWhileAnotherProgramHoldsIt) {
    const std::string path = write(std::string(names[1]) + ".png", "");
    // The handle shares reading, writing and deleting, so it does not itself stop the file from
    // being written or replaced while it is open.
    HANDLE reader = CreateFileW(wideName(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The file index identifies the file on its volume. It is taken before and after the write: a
    // new file moved over the name would have another index.
    BY_HANDLE_FILE_INFORMATION before = {}, after = {};
    GetFileInformationByHandle(reader, &before);
    const unsigned char pixels[2 * 3] = {255, 0, 0, 0, 0, 255};
    std::string error;
    EXPECT_TRUE(platform::writePngFile(path.c_str(), 2, 1, 3, pixels, true, error)) << error;
    // The holder reads the picture through the file it holds: the same file, now a picture.
    char start[8] = {};
    // Nothing was read through this handle before, so it starts at byte 0 although the content
    // arrived after it was opened. Had the name been given to a new file, this handle would still
    // see the empty one.
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(reader, start, sizeof start, &got, nullptr));
    EXPECT_EQ(8u, got);
    EXPECT_EQ(0, std::memcmp(start, "\x89PNG\r\n\x1A\n", 8));
    GetFileInformationByHandle(reader, &after);
    EXPECT_EQ(before.nFileIndexLow, after.nFileIndexLow);
    EXPECT_EQ(before.nFileIndexHigh, after.nFileIndexHigh);
    CloseHandle(reader);
}

TEST_F(Folder, BytesReplaceAFileWholeAndTemporariesOfAProcessAreRemoved) {
    const std::string path = write("model.glb", "old");
    const std::string data = "new content";
    std::string error;
    ASSERT_TRUE(platform::writeFileReplacing(
        path.c_str(), reinterpret_cast<const unsigned char*>(data.data()), data.size(), error))
        << error;
    // The new content is longer than the old, and reading it back whole shows that neither a rest
    // of "old" nor a cut end remains.
    FILE* file = platform::openFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char content[32] = {};
    std::fread(content, 1, sizeof content - 1, file);
    std::fclose(file);
    EXPECT_EQ(data, content);
    ASSERT_TRUE(CreateDirectoryW(wideName(root + "/folder").c_str(), nullptr));
    // A folder is no file to replace, so the call has to fail and leave it there.
    EXPECT_FALSE(platform::writeFileReplacing((root + "/folder").c_str(),
                                              reinterpret_cast<const unsigned char*>("x"), 1, error));
    EXPECT_EQ(".vertiko-42-", platform::temporaryPrefixOf(42));
    // The dash that ends the prefix tells the processes apart: ".vertiko-421-abc123" does not
    // start with ".vertiko-42-", though 421 starts with 42. Without it, removing the files of
    // process 42 would take those of 421 too.
    const std::string left = write(platform::temporaryPrefixOf(42) + "abc123", "half");
    const std::string another = write(platform::temporaryPrefixOf(421) + "abc123", "half");
    platform::removeTemporaries(root, 42);
    EXPECT_FALSE(platform::isRegularFile(left));
    EXPECT_TRUE(platform::isRegularFile(another));
    EXPECT_TRUE(platform::isRegularFile(path));
}

TEST(PngBytes, APictureIsEncodedInMemory) {
    const unsigned char pixels[2 * 2 * 4] = {0};
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(platform::encodePngBytes(2, 2, 4, pixels, false, bytes, error)) << error;
    // Stops the test here if there is no more than a signature, so that the comparison below stays
    // within the bytes.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8));
    // A width of 0 is refused with a message of its own.
    EXPECT_FALSE(platform::encodePngBytes(0, 2, 4, pixels, false, bytes, error));
    EXPECT_EQ("no picture to encode", error);
}

// A deadline ended before it passes ends nothing, and a later one replaces an earlier one.
TEST(Deadline, OneEndedInTimeEndsNothing) {
    // Neither deadline may still be pending after the first endDeadline, and the second call shows
    // that ending with none pending is allowed. The sleep then lasts beyond both: one still
    // running would end the whole test program before it reports success.
    platform::startDeadline(1, "vertiko: the first deadline passed\n");
    platform::startDeadline(1, "vertiko: the second deadline passed\n");
    platform::endDeadline();
    platform::endDeadline();
    Sleep(1500);
    SUCCEED();
}

TEST(UserFolders, SettingsGoUnderTheApplicationDataFolder) {
    struct Case {
        const wchar_t* assignment;
        const char* folder;
    };
    // The letter U+017E is C5 BE in UTF-8. The literal is split after it because a hex escape
    // takes in all hex digits that follow, and the "e" of "ena" is one. In the second case nothing
    // follows the equals sign, which removes the variable, and the folder is then empty.
    const Case cases[] = {
        {L"APPDATA=C:\\Users\\\u017Eena\\AppData\\Roaming", "C:/Users/\xC5\xBE" "ena/AppData/Roaming"},
        {L"APPDATA=", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, _wputenv(c.assignment));
        EXPECT_EQ(c.folder, platform::userConfigFolder());
    }
}

// The class record's size the system gives is a 32-bit program's; a 64-bit Windows takes
// only its own, and the backend turns one into the other and nothing else.
TEST(WindowClass, TheRecordOfThirtyTwoBitProgramsIsTaken) {
    struct Case {
        UINT size;
        bool registered;
    };
    // In a 32-bit program the record's twelve fields take 4 bytes each, which makes 48; with
    // 64-bit pointers it is larger, and sizeof gives the size of this build. 47 is neither, so it
    // has to be refused.
    const Case cases[] = {{48, true}, {sizeof(WNDCLASSEXA), true}, {47, false}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a class name of its own, so that a registration cannot fail because an
        // earlier one still holds the name.
        std::string name = "VertikoTestClass" + std::to_string(n++);
        WNDCLASSEXA record = {};
        record.cbSize = c.size;
        record.lpfnWndProc = DefWindowProcA;
        record.hInstance = GetModuleHandleA(nullptr);
        record.lpszClassName = name.c_str();
        EXPECT_EQ(c.registered, RegisterClassExA(&record) != 0) << c.size;
        // For the refused size there is no class to remove, and the call just fails.
        UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
    }
}

}  // namespace
