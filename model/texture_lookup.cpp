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

const char* const pictureExtensions[] = {"bmp", "jpg", "jpeg", "png", "tga", "rgb", "rgba", "sgi", "bw"};

// The stored name's last component, without a drive letter; empty when that is no file name.
std::string lastComponent(const std::string& stored) {
    size_t cut = stored.find_last_of("/\\");
    std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        name = name.substr(2);
    if (name == "." || name == "..") return std::string();
    return name;
}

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
    if (name.empty()) return folder.empty() ? "." : folder;
    if (folder.empty() || folder == ".") return name;
    return folder + "/" + name;
}

// The entries of a folder by name, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The entries of each folder listed so far, by the folder's path: a folder is listed once
// however many names are looked for in it.
class Listings {
public:
    const std::vector<std::string>& of(const std::string& folder) {
        auto found = entries.find(folder);
        if (found == entries.end()) found = entries.emplace(folder, entriesOf(folder)).first;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::vector<std::string>> entries;
};

// The folder of base called name: the exact spelling first, else the first entry by name that
// matches ignoring case; empty when none is a folder.
std::string folderNamed(const std::string& base, const std::string& name, Listings& listings) {
    if (platform::isFolder(joined(base, name))) return name;
    for (const std::string& entry : listings.of(base))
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

template <typename Map>
const std::vector<std::string>* listed(const Map& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// The search folders as they exist on disk, each relative to the model's folder ("" for the
// folder itself), their names matched ignoring case.
std::vector<std::string> existingSearchFolders(const std::string& modelFolder,
                                               Listings& listings) {
    std::vector<std::string> found;
    for (const char* wanted : searchFolders) {
        std::string relative = wanted;
        if (relative.empty()) {
            found.push_back(relative);
            continue;
        }
        bool beside = relative.compare(0, 3, "../") == 0;
        std::string base = beside ? "../" : "";
        std::string name = beside ? relative.substr(3) : relative;
        std::string baseFolder = beside ? joined(modelFolder, "..") : modelFolder;
        std::string entry = folderNamed(baseFolder, name, listings);
        if (!entry.empty()) found.push_back(base + entry);
    }
    return found;
}

}  // namespace

std::string modelFolderOf(const std::string& modelPath) {
    size_t cut = modelPath.rfind('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return modelPath.substr(0, cut);
}

std::string textureLookupPath(const std::string& modelPath, const std::string& relative) {
    return joined(modelFolderOf(modelPath), relative);
}

std::string findTextureNearModel(const std::string& modelPath, const std::string& storedName) {
    return TextureFolders(modelPath).find(storedName);
}

TextureFolders::TextureFolders(const std::string& modelPath) {
    const std::string modelFolder = modelFolderOf(modelPath);
    Listings listings;
    for (const std::string& relative : existingSearchFolders(modelFolder, listings)) {
        Folder folder;
        folder.relative = relative;
        folder.path = joined(modelFolder, relative);
        for (const std::string& entry : listings.of(folder.path)) {
            folder.names.insert(entry);
            folder.byLoweredName[platform::loweredAscii(entry)].push_back(entry);
            if (hasPictureExtension(entry)) folder.byLoweredStem[platform::loweredAscii(stemOf(entry))].push_back(entry);
        }
        folders.push_back(std::move(folder));
    }
}

std::string TextureFolders::find(const std::string& storedName) const {
    std::string name = lastComponent(storedName);
    if (name.empty()) return std::string();
    const std::string loweredName = platform::loweredAscii(name);
    for (const Folder& folder : folders) {
        if (folder.names.count(name) && platform::isRegularFile(joined(folder.path, name)))
            return joined(folder.relative, name);
        std::string found = firstRegularFile(folder.path, listed(folder.byLoweredName, loweredName));
        if (!found.empty()) return joined(folder.relative, found);
    }
    const std::string stem = platform::loweredAscii(stemOf(name));
    for (const Folder& folder : folders) {
        std::string found = firstRegularFile(folder.path, listed(folder.byLoweredStem, stem));
        if (!found.empty()) return joined(folder.relative, found);
    }
    return std::string();
}
