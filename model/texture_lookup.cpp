/*
 * Finds the picture file near a model that a stored texture name stands for. The name is cut to
 * its last component, then the search folders are walked twice: first for the full name, then for
 * the stem with a picture's extension. TextureFolders resolves a search folder on first use and
 * remembers the answer, while folder contents come from a FolderListings, its own or the one
 * shared by the process. Results are relative to the model's folder, and textureLookupPath turns
 * them into paths that can be opened.
 */
#include "model/texture_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ascii.h"
#include "platform/files.h"

namespace {

// The folders searched, relative to the model's folder, in order ("" is the folder itself).
const char* const searchFolders[] = {"", "maps", "textures", "images", "../textures", "../maps", "../images"};

// Lower case and without the dot, because hasPictureExtension compares them with the lowered text
// after the last dot.
const char* const pictureExtensions[] = {"bmp", "jpg", "jpeg", "png", "tga", "rgb", "rgba", "sgi", "bw"};

// The stored name's last component, without a drive letter; empty when that is no file name.
std::string lastComponent(const std::string& stored) {
    size_t cut = stored.find_last_of("/\\");
    std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
    // Matters when no separator follows the drive: "C:wood.bmp" becomes "wood.bmp", while
    // "C:\maps\wood.bmp" was already cut above. The cast keeps isalpha defined for bytes above
    // 127.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        name = name.substr(2);
    if (name == "." || name == "..") return std::string();
    return name;
}

// Cuts at the last dot only, so "wood.old.bmp" gives "wood.old"; a name without a dot is its own
// stem.
std::string stemOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool hasPictureExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = platform::loweredAscii(name.substr(dot + 1));
    for (const char* known : pictureExtensions)
        if (extension == known) return true;
    return false;
}

std::string joined(const std::string& folder, const std::string& name) {
    // An empty name means the folder itself, and an empty folder the working directory, so
    // joined("", "") is ".".
    if (name.empty()) return folder.empty() ? "." : folder;
    if (folder.empty() || folder == ".") return name;
    return folder + "/" + name;
}

// The entries of a folder by name, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as an empty one, so the search goes on to the next.
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the choice among several matches repeatable. The
    // comparison is by byte, so "Wood.bmp" comes before "wood.bmp".
    std::sort(names.begin(), names.end());
    return names;
}

FolderIndex indexFolder(const std::string& folder) {
    FolderIndex index;
    index.entries = entriesOf(folder);
    // Walking the sorted entries keeps each list under a key in name order too. Names that differ
    // only in case, such as "Wood.bmp" and "wood.BMP", share one key.
    for (const std::string& entry : index.entries) {
        index.byLoweredName[platform::loweredAscii(entry)].push_back(entry);
        if (hasPictureExtension(entry)) index.byLoweredStem[platform::loweredAscii(stemOf(entry))].push_back(entry);
    }
    return index;
}

// The listings every lookup shares once keepFolderListings was called.
bool listingsKept = false;

FolderListings& keptListings() {
    static FolderListings listings;
    return listings;
}

// The folder of base called name: the exact spelling first, else the first entry by name that
// matches ignoring case; empty when none is a folder.
std::string folderNamed(const std::string& base, const std::string& name, FolderListings& listings) {
    // A hit here spares listing the base folder.
    if (platform::isFolder(joined(base, name))) return name;
    for (const std::string& entry : listings.of(base).entries)
        if (platform::equalIgnoringAsciiCase(entry, name) && platform::isFolder(joined(base, entry))) return entry;
    return std::string();
}

// The first of the candidates, in their order, that is a regular file in folder.
std::string firstRegularFile(const std::string& folder, const std::vector<std::string>* candidates) {
    if (!candidates) return std::string();
    for (const std::string& entry : *candidates)
        if (platform::isRegularFile(joined(folder, entry))) return entry;
    return std::string();
}

// The pointer leads into the map itself and is null when the key is absent, which firstRegularFile
// takes as no candidates.
template <typename Map>
const std::vector<std::string>* listed(const Map& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// The search folder wanted (one below or beside the model's folder) as it exists on disk,
// relative to the model's folder, its name matched ignoring case; empty when there is none.
std::string existingSearchFolder(const std::string& modelFolder, const std::string& wanted,
                                 FolderListings& listings) {
    // For "../maps" the name is "maps", sought in the parent of the model's folder; if the disk
    // has "MAPS", the result is "../MAPS".
    bool beside = wanted.compare(0, 3, "../") == 0;
    std::string name = beside ? wanted.substr(3) : wanted;
    std::string baseFolder = beside ? joined(modelFolder, "..") : modelFolder;
    std::string entry = folderNamed(baseFolder, name, listings);
    if (entry.empty()) return std::string();
    return (beside ? "../" : "") + entry;
}

}  // namespace

std::string modelFolderOf(const std::string& modelPath) {
    size_t cut = modelPath.rfind('/');
    if (cut == std::string::npos) return ".";
    // For "/ship" the part before the slash is empty, which joined would take for the working
    // directory.
    if (cut == 0) return "/";
    return modelPath.substr(0, cut);
}

std::string textureLookupPath(const std::string& modelPath, const std::string& relative) {
    return joined(modelFolderOf(modelPath), relative);
}

// The folders and their own listings last for this one call; for many names of a model, keep one
// TextureFolders.
std::string findTextureNearModel(const std::string& modelPath, const std::string& storedName) {
    return TextureFolders(modelPath).find(storedName);
}

const FolderIndex& FolderListings::of(const std::string& folder) {
    auto found = indexes.find(folder);
    // An unordered_map does not move its elements when it grows, so references returned earlier
    // stay valid. The key is the path as spelled: two spellings of one folder are listed
    // separately.
    if (found == indexes.end()) found = indexes.emplace(folder, indexFolder(folder)).first;
    return found->second;
}

void keepFolderListings() { listingsKept = true; }

TextureFolders::TextureFolders(const std::string& modelPath)
    : modelFolder(modelFolderOf(modelPath)), folders(sizeof searchFolders / sizeof searchFolders[0]) {}

// Asked anew at each use, so keepFolderListings also affects objects made before it was called.
FolderListings& TextureFolders::listings() { return listingsKept ? keptListings() : own; }

const TextureFolders::SearchFolder& TextureFolders::searchFolder(size_t which) {
    SearchFolder& folder = folders[which];
    if (folder.known) return folder;
    // A missing folder is remembered as well, so one created later is not noticed by this object.
    folder.known = true;
    const std::string wanted = searchFolders[which];
    if (wanted.empty()) {
        folder.exists = true;
    } else {
        folder.relative = existingSearchFolder(modelFolder, wanted, listings());
        folder.exists = !folder.relative.empty();
    }
    // For a missing folder relative is empty and path becomes the model's folder, so callers must
    // test exists before using either.
    folder.path = joined(modelFolder, folder.relative);
    return folder;
}

const FolderIndex& TextureFolders::indexOf(const SearchFolder& folder) { return listings().of(folder.path); }

std::string TextureFolders::find(const std::string& storedName) {
    std::string name = lastComponent(storedName);
    if (name.empty()) return std::string();
    const std::string loweredName = platform::loweredAscii(name);
    for (size_t which = 0; which < folders.size(); ++which) {
        const SearchFolder& folder = searchFolder(which);
        if (!folder.exists) continue;
        if (platform::isRegularFile(joined(folder.path, name))) return joined(folder.relative, name);
        std::string found = firstRegularFile(folder.path, listed(indexOf(folder).byLoweredName, loweredName));
        if (!found.empty()) return joined(folder.relative, found);
    }
    // Starts only after every folder failed by full name: for "wood.tga", a "WOOD.TGA" in maps
    // wins over a "wood.bmp" beside the model.
    const std::string stem = platform::loweredAscii(stemOf(name));
    for (size_t which = 0; which < folders.size(); ++which) {
        const SearchFolder& folder = searchFolder(which);
        if (!folder.exists) continue;
        // For "wood.tif", a folder holding "wood.bmp" and "wood.jpg" gives "wood.bmp", the first
        // by name.
        std::string found = firstRegularFile(folder.path, listed(indexOf(folder).byLoweredStem, stem));
        if (!found.empty()) return joined(folder.relative, found);
    }
    return std::string();
}
