/*
 * Gives a test a temporary folder as its current directory and removes it by one of two routes:
 * the destructor, or a process-wide list worked off at exit when that destructor did not run. The
 * constructor enters the folder in the list and the destructor takes it out again after the
 * removal. Each entry carries the id of the process that added it, because a forked child inherits
 * a copy of the list.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The folders still to remove at exit, each with the process that made it.
class FoldersAtExit {
public:
    ~FoldersAtExit() {
        std::error_code ignored;
        for (const auto& entry : folders)
            if (entry.first == getpid()) fs::remove_all(entry.second, ignored);
    }
    void add(const std::string& folder) {
        std::lock_guard<std::mutex> lock(mutex);
        folders.emplace_back(getpid(), folder);
    }
    void forget(const std::string& folder) {
        std::lock_guard<std::mutex> lock(mutex);
        // Runs backwards, so that erasing entry i does not move the entries still to be visited.
        for (size_t i = folders.size(); i-- > 0;)
            if (folders[i].second == folder) folders.erase(folders.begin() + long(i));
    }

private:
    std::mutex mutex;
    std::vector<std::pair<pid_t, std::string>> folders;
};

FoldersAtExit& foldersAtExit() {
    static FoldersAtExit folders;
    return folders;
}

}  // namespace

void removeFolderAtExit(const std::string& folder) { foldersAtExit().add(folder); }

void forgetFolderAtExit(const std::string& folder) { foldersAtExit().forget(folder); }

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vertiko-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a zero byte.
    name.push_back('\0');
    if (mkdtemp(name.data())) root = name.data();
    if (!root.empty()) removeFolderAtExit(root);
    previous = fs::current_path().string();
    if (!root.empty()) fs::current_path(root);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Steps out of the folder before it is removed; the error code keeps a failure from throwing
    // out of the destructor.
    fs::current_path(previous, ignored);
    if (root.empty()) return;
    fs::remove_all(root, ignored);
    forgetFolderAtExit(root);
}

void TempFolder::makeFolder(const std::string& relativePath) const {
    fs::create_directories(fs::path(root) / relativePath);
}

void TempFolder::write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const {
    fs::path target = fs::path(root) / relativePath;
    fs::create_directories(target.parent_path());
    FILE* file = fopen(target.c_str(), "wb");
    if (!file) return;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

void TempFolder::write(const std::string& relativePath, const std::string& bytes) const {
    write(relativePath, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string readAll(FILE* file) {
    std::string content;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    return content;
}
