// Where a material's texture of a file opened by name is: looked up around the model file, in
// a few fixed folders, ignoring letter case. Nothing outside those folders is ever considered.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// The folder of the model file ("." for a bare file name).
std::string modelFolderOf(const std::string& modelPath);

// The file the stored texture name stands for, relative to the model's folder (for example
// "../textures/camoufl.tga"), or empty when there is none. Only the stored name's last
// component counts (slash and backslash both separate, a drive letter is dropped). It is
// looked for, exact spelling first and then ignoring letter case, in the model's folder;
// maps/, textures/, images/ below it; textures/, maps/, images/ beside it. When no folder
// holds it, the first file in the same order (by name within a folder) with the same stem,
// ignoring case, and a picture's extension. Only regular files are found.
std::string findTextureNearModel(const std::string& modelPath, const std::string& storedName);

// The entries of one folder, indexed for the lookup: by their lower-cased name, and those with
// a picture's extension by their lower-cased stem; each list in name order.
struct FolderIndex {
    std::vector<std::string> entries;  // in name order
    std::unordered_map<std::string, std::vector<std::string>> byLoweredName;
    std::unordered_map<std::string, std::vector<std::string>> byLoweredStem;
};

// Folders listed and indexed when first asked for, each once.
class FolderListings {
public:
    const FolderIndex& of(const std::string& folder);

private:
    std::unordered_map<std::string, FolderIndex> indexes;
};

// From now on every lookup of the process shares one listing of each folder, kept until the
// process ends: for a process that draws many pictures of files that do not change meanwhile.
// Otherwise each TextureFolders lists the folders it needs itself.
void keepFolderListings();

// The same lookup for many names of one model. Nothing is read before the first name is looked
// for; a folder is listed only when a name is not found in it under its exact spelling, at most
// once (see keepFolderListings), and each name is then found in constant time.
class TextureFolders {
public:
    explicit TextureFolders(const std::string& modelPath);
    std::string find(const std::string& storedName);

private:
    struct SearchFolder {
        bool known = false;    // whether it has been looked for on disk
        bool exists = false;
        std::string relative;  // to the model's folder, "" for the folder itself
        std::string path;      // to the working directory
    };
    const SearchFolder& searchFolder(size_t which);
    const FolderIndex& indexOf(const SearchFolder& folder);
    FolderListings& listings();

    std::string modelFolder;
    std::vector<SearchFolder> folders;
    FolderListings own;
};

// modelFolderOf(modelPath) joined with a result of findTextureNearModel.
std::string textureLookupPath(const std::string& modelPath, const std::string& relative);
