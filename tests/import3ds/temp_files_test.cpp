// The temporary folders of the tests are gone when a process ends by exit(), as a death test's
// child does, without unwinding the test's objects; a forked child leaves its parent's alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/import3ds/import_helpers.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs makePath in a forked child, which hands the path it gives back through a pipe and then
// calls exit(0) with everything it made still alive. Returns the path.
template <typename MakePath>
std::string pathOfExitingChild(MakePath makePath) {
    int ends[2];
    if (pipe(ends) != 0) return "";
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        makePath([&](const std::string& path) {
            ssize_t written = write(ends[1], path.data(), path.size());
            close(ends[1]);
            std::exit(written == ssize_t(path.size()) ? 0 : 1);
        });
        std::_Exit(2);
    }
    close(ends[1]);
    std::string path;
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) path.append(buffer, size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return path;
}

TEST(TempFiles, FoldersMadeByAProcessGoWhenItCallsExit) {
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"test folder", pathOfExitingChild([](auto exitWith) {
             TempFolder folder;
             folder.write("sub/file.txt", "bytes");
             exitWith(folder.path());
         })},
        {"demo folder", pathOfExitingChild([](auto exitWith) {
             demo::DemoFolder folder;
             exitWith(folder.ok() ? folder.path() : std::string());
         })},
        {"fixture path", pathOfExitingChild([](auto exitWith) {
             std::string path = tempPath("child.3ds");
             FILE* file = std::fopen(path.c_str(), "wb");
             if (file) std::fclose(file);
             exitWith(file ? fs::path(path).parent_path().string() : std::string());
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        EXPECT_FALSE(fs::exists(c.path)) << c.path;
    }
}

TEST(TempFiles, AForkedChildThatExitsLeavesItsParentsFolders) {
    TempFolder folder;
    demo::DemoFolder demoFolder;
    ASSERT_TRUE(demoFolder.ok());
    std::string fixture = tempPath("parent.3ds");
    std::string path = pathOfExitingChild([](auto exitWith) { exitWith("the parent's"); });
    EXPECT_EQ(path, "the parent's");
    EXPECT_TRUE(fs::is_directory(folder.path()));
    EXPECT_TRUE(fs::is_directory(demoFolder.path()));
    EXPECT_TRUE(fs::is_directory(fs::path(fixture).parent_path()));
}

TEST(TempFiles, AFolderIsGoneWithItsObject) {
    std::string path;
    {
        TempFolder folder;
        folder.write("a/b.txt", "bytes");
        path = folder.path();
        ASSERT_TRUE(fs::exists(path + "/a/b.txt"));
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
