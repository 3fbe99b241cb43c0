// The DOS directory search (find first, find next into the disk transfer area) over readdir.
// The directory stays open from find first until nothing more is found or the next find first.
#include <dirent.h>
#include <sys/stat.h>

#include <cassert>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "posix/dos_name.h"

namespace {

constexpr int NoMoreFiles = 18;
constexpr int PathNotFound = 3;
constexpr int NameBytes = SearchRecordBytes - SearchNameOffset;  // 12 characters and the zero

uint8_t* DiskTransferArea = nullptr;  // set by SetDiskTransferArea, written by the finds
DIR* SearchDirectory = nullptr;       // opened by FindFirstFile, read by FindNextFile
std::string SearchPattern;            // the mask after its last "/", set by FindFirstFile

void EndSearch() {
    if (SearchDirectory != nullptr) closedir(SearchDirectory);
    SearchDirectory = nullptr;
}

// Attribute 0 finds ordinary files only: no directories, nothing hidden (a dot-file is
// hidden here), nothing DOS could not name.
bool IsListedFile(const char* name) {
    if (name[0] == '.' || !FitsDosName(name) || !MatchesDosPattern(SearchPattern.c_str(), name)) return false;
    struct stat status;
    return fstatat(dirfd(SearchDirectory), name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

void SetDiskTransferArea(uint8_t* searchRecord) { DiskTransferArea = searchRecord; }

int FindFirstFile(const char* mask, uint16_t attributes) {
    assert(attributes == 0 && "only ordinary files are ever searched for");
    (void)attributes;
    EndSearch();
    // The mask is kept whole, however long the directory in front of the pattern is.
    std::string directory;
    SearchPattern = SplitPath(mask, directory);
    SearchDirectory = opendir(directory.c_str());
    if (SearchDirectory == nullptr) return PathNotFound;
    return FindNextFile();
}

int FindNextFile() {
    assert(DiskTransferArea != nullptr);
    if (SearchDirectory == nullptr) return NoMoreFiles;
    while (dirent* entry = readdir(SearchDirectory)) {
        if (!IsListedFile(entry->d_name)) continue;
        // The name as it is on disk, at offset 30, zero-filled to its 13 bytes.
        uint8_t* name = DiskTransferArea + SearchNameOffset;
        std::memset(name, 0, NameBytes);
        std::memcpy(name, entry->d_name, std::strlen(entry->d_name));
        return 0;
    }
    EndSearch();
    return NoMoreFiles;
}
