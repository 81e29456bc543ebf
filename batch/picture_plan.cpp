#include "batch/picture_plan.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// Folders are searched at most this deep, whatever links lead further; each folder below is
// named as a failure.
const int deepestFolder = 64;

typedef std::pair<dev_t, ino_t> FileIdentity;

// What has been found so far: each file and folder once.
struct Search {
    PicturePlan& plan;
    bool recursive;
    std::set<FileIdentity> seen;
};

// A name in a folder, with what it names.
struct FolderEntry {
    std::string name;
    FileIdentity identity;
};

bool byNameIgnoringCase(const FolderEntry& a, const FolderEntry& b) {
    return platform::byNameIgnoringCase(a.name, b.name);
}

// True the first time a file or folder is met.
bool firstTime(Search& search, const FileIdentity& identity) {
    return search.seen.insert(identity).second;
}

bool firstTime(Search& search, const struct stat& status) {
    return firstTime(search, FileIdentity(status.st_dev, status.st_ino));
}

// The names in the folder (following links), split into .3ds regular files and folders, each
// in name order.
bool readFolder(const std::string& folder, std::vector<FolderEntry>& files,
                std::vector<FolderEntry>& folders) {
    DIR* directory = opendir(folder.c_str());
    if (!directory) return false;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        struct stat status;
        // Relative to the folder open, so that a name is seen however long its path: a folder
        // whose path is too long to be opened is then named as a failure.
        if (name == "." || name == ".." || fstatat(dirfd(directory), name.c_str(), &status, 0) != 0)
            continue;
        FolderEntry found{name, FileIdentity(status.st_dev, status.st_ino)};
        if (platform::hasModelExtension(name) && S_ISREG(status.st_mode)) files.push_back(found);
        else if (S_ISDIR(status.st_mode)) folders.push_back(found);
    }
    closedir(directory);
    std::sort(files.begin(), files.end(), byNameIgnoringCase);
    std::sort(folders.begin(), folders.end(), byNameIgnoringCase);
    return true;
}

// Adds the folder's files (dir is the folder below the path given); the number of files.
size_t addFolder(Search& search, const std::string& folder, const std::string& dir, int depth) {
    std::vector<FolderEntry> files, folders;
    if (!readFolder(folder, files, folders)) {
        search.plan.failures.push_back(failureLine(folder, std::strerror(errno)));
        return 0;
    }
    size_t added = 0;
    for (const FolderEntry& file : files) {
        if (!firstTime(search, file.identity)) continue;
        search.plan.pictures.push_back(
            PlannedPicture{platform::joinPath(folder, file.name), dir, ""});
        ++added;
    }
    if (!search.recursive) return added;
    for (const FolderEntry& below : folders) {
        if (!firstTime(search, below.identity)) continue;
        if (depth >= deepestFolder) {
            search.plan.failures.push_back(
                failureLine(platform::joinPath(folder, below.name),
                            "more than " + std::to_string(deepestFolder) +
                                " folders deep, not searched"));
            continue;
        }
        added += addFolder(search, platform::joinPath(folder, below.name),
                           platform::joinPath(dir, below.name), depth + 1);
    }
    return added;
}

void addPath(Search& search, const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        search.plan.failures.push_back(failureLine(path, std::strerror(errno)));
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        if (!firstTime(search, status)) return;
        if (addFolder(search, path, "", 0) == 0)
            search.plan.failures.push_back(failureLine(path, "no .3ds files in this folder"));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        search.plan.failures.push_back(failureLine(path, "not a regular file"));
        return;
    }
    if (firstTime(search, status)) search.plan.pictures.push_back(PlannedPicture{path, "", ""});
}

// The template's text with its own placeholders replaced, in one pass: what replaces one is not
// searched again, so a file named "{dir}.3ds" keeps its name.
std::string filledIn(const std::string& names, const std::string& name, const std::string& dir) {
    static const std::string namePlaceholder = "{name}", dirPlaceholder = "{dir}";
    std::string text;
    for (size_t at = 0; at < names.size();) {
        if (names.compare(at, namePlaceholder.size(), namePlaceholder) == 0) {
            text += name;
            at += namePlaceholder.size();
        } else if (names.compare(at, dirPlaceholder.size(), dirPlaceholder) == 0) {
            text += dir;
            at += dirPlaceholder.size();
        } else {
            text += names[at++];
        }
    }
    return text;
}

// The output split where its own folder ends: the folder (kept as written) and the part
// that names each picture, with "{name}" and "{dir}" in it.
struct Template {
    std::string folder;
    std::string names;
};

Template templateOf(const std::string& output) {
    bool isTemplate = output.find("{name}") != std::string::npos;
    if (!isTemplate) return Template{output, "{name}.png"};
    size_t placeholder = std::min(output.find("{name}"), output.find("{dir}"));
    size_t slash = output.rfind('/', placeholder);
    if (slash == std::string::npos) return Template{"", output};
    return Template{output.substr(0, slash + 1), output.substr(slash + 1)};
}

// The picture's name below the template's folder, or false when it would leave it.
bool nameBelow(const Template& form, const PlannedPicture& file, std::string& name) {
    std::string text = filledIn(form.names, stemOf(file.model), file.dir);
    name.clear();
    for (const std::string& component : platform::splitComponents(text)) {
        if (component == "." || component == "..") return false;
        name = name.empty() ? component : name + "/" + component;
    }
    return !name.empty();
}

void addFoldersOf(const std::string& folder, const std::string& name, PicturePlan& plan,
                  std::set<std::string>& listed) {
    std::vector<std::string> components = platform::splitComponents(name);
    std::string path = folder;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        path = platform::joinPath(path, components[i]);
        if (listed.insert(path).second) plan.folders.push_back(path);
    }
}

// The files of the run, each as the file it is.
std::set<FileIdentity> identitiesOf(const PicturePlan& plan) {
    std::set<FileIdentity> files;
    for (const PlannedPicture& file : plan.pictures) {
        struct stat status;
        if (stat(file.model.c_str(), &status) == 0)
            files.insert(FileIdentity(status.st_dev, status.st_ino));
    }
    return files;
}

// True when the file's picture would replace one of the run's files.
bool replacesAModel(const PlannedPicture& file, const std::set<FileIdentity>& models) {
    struct stat status;
    return stat(file.picture.c_str(), &status) == 0 &&
           models.count(FileIdentity(status.st_dev, status.st_ino)) != 0;
}

}  // namespace

std::string failureLine(const std::string& path, const std::string& reason) {
    return "vertiko: " + platform::quotedText(path) + ": " + reason;
}

std::string conversionTemplate(const std::string& output) {
    if (output.find("{name}") != std::string::npos) return output;
    return platform::joinPath(output, "{name}.glb");
}

void findModelFiles(const std::vector<std::string>& paths, bool recursive, PicturePlan& plan) {
    Search search{plan, recursive, {}};
    for (const std::string& path : paths) addPath(search, path);
}

std::string stemOf(const std::string& path) {
    std::string name = platform::fileNameOf(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool namePictures(const std::string& output, PicturePlan& plan, std::string& error) {
    Template form = templateOf(output);
    std::set<std::string> listed;
    if (!form.folder.empty()) {
        plan.folders.push_back(form.folder);
        listed.insert(form.folder);
    }
    std::map<std::string, size_t> owner;
    std::set<FileIdentity> models = identitiesOf(plan);
    for (size_t i = 0; i < plan.pictures.size(); ++i) {
        PlannedPicture& file = plan.pictures[i];
        std::string name;
        if (!nameBelow(form, file, name)) {
            error = "vertiko: " + platform::quotedText(output) + " would put the picture of " +
                    platform::quotedText(file.model) + " outside its folder";
            return false;
        }
        file.picture = platform::joinPath(form.folder, name);
        auto taken = owner.emplace(file.picture, i);
        if (!taken.second) {
            error = "vertiko: " + platform::quotedText(plan.pictures[taken.first->second].model) +
                    " and " + platform::quotedText(file.model) + " would both be drawn to " +
                    platform::quotedText(file.picture);
            return false;
        }
        if (replacesAModel(file, models)) {
            error = "vertiko: the picture of " + platform::quotedText(file.model) +
                    " would replace " + platform::quotedText(file.picture) +
                    ", one of the files to draw";
            return false;
        }
        addFoldersOf(form.folder, name, plan, listed);
    }
    return true;
}

bool makePictureFolders(const PicturePlan& plan, std::string& error) {
    for (const std::string& folder : plan.folders) {
        if (platform::isFolder(folder)) continue;
        // Another run may make the same folder at the same moment: it is there all the same.
        if (mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && platform::isFolder(folder))) {
            error = "vertiko: cannot make the folder " + platform::quotedText(folder) + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool planNamedFiles(const BatchOptions& batch, const std::string& output, const char* nothingDone,
                    FILE* err, PicturePlan& plan) {
    findModelFiles(batch.paths, batch.recursive, plan);
    std::string error;
    if (namePictures(output, plan, error) && makePictureFolders(plan, error)) return true;
    std::fprintf(err, "%s; %s\n", error.c_str(), nothingDone);
    return false;
}

bool planSheet(const BatchOptions& batch, int cellWidth, int cellHeight, FILE* err,
               PicturePlan& plan, SheetLayout& layout) {
    findModelFiles(batch.paths, batch.recursive, plan);
    std::vector<std::string> models;
    for (const PlannedPicture& file : plan.pictures) models.push_back(file.model);
    std::string destination =
        platform::isFolder(platform::folderOf(batch.sheet))
            ? platform::pictureDestinationProblem(batch.sheet.c_str(), models)
            : "its folder does not exist";
    if (!destination.empty()) {
        std::fprintf(err, "vertiko: cannot write %s: %s; no picture drawn\n",
                     platform::quotedText(batch.sheet).c_str(), destination.c_str());
        return false;
    }
    layout = sheetLayout(plan.pictures.size(), batch.columns, cellWidth, cellHeight);
    if (!plan.pictures.empty() && layout.fits()) return true;
    for (const std::string& line : plan.failures) std::fprintf(err, "%s\n", line.c_str());
    if (plan.pictures.empty())
        std::fputs("vertiko: no .3ds file to put in the sheet\n", err);
    else
        std::fprintf(err, "vertiko: a sheet of %lld x %lld pixels is too large; choose a "
                     "smaller --size or fewer files\n", (long long)layout.width,
                     (long long)layout.height);
    return false;
}

int writeSheet(const std::string& path, const ContactSheet& sheet, const PicturePlan& plan,
               BatchProgress& progress, FILE* err) {
    std::string error;
    const bool bottomRowFirst = false;  // the sheet is laid out from its top row
    const SheetLayout& layout = sheet.layout();
    bool written = platform::writePngFile(path.c_str(), int(layout.width), int(layout.height), 3,
                                          sheet.pixels().data(), bottomRowFirst, error);
    progress.finish("pictures in " + platform::quotedText(path), plan.failures.size());
    if (!written) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n", platform::quotedText(path).c_str(),
                     error.c_str());
        return 1;
    }
    return progress.failed() == 0 && plan.failures.empty() ? 0 : 1;
}
