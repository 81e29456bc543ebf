// The POSIX file calls of the portable code, for Windows, taking names in UTF-8 (the names of
// the command line) and opening them with the wide functions, so that a name in any script
// works. posix_shims.h puts them in place of the C library's calls of the same names.
#pragma once

#include <sys/stat.h>

namespace windowsbackend {

int statUtf8(const char* path, struct stat* status);
int accessUtf8(const char* path, int mode);
int openUtf8(const char* path, int flags, int mode = 0);
int mkdirUtf8(const char* path);

// A folder's listing, as opendir, readdir and closedir give it.
struct FolderEntry {
    char d_name[1024];  // UTF-8
};
struct Folder;
Folder* openFolderUtf8(const char* path);
FolderEntry* readFolder(Folder* folder);
int closeFolder(Folder* folder);
// stat of the entry called name in the folder open.
int statInFolder(Folder* folder, const char* name, struct stat* status);

}  // namespace windowsbackend
