// The case-folding name lookup: see file_name_lookup.h.
#include "shell/posix/file_name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "shell/posix/dos_name.h"
#include "shell/posix/io_result.h"

int FindFileIgnoringCase(const char* name, std::string& path) {
    path = name;
    struct stat status;
    // lstat, so that a name that exists exactly wins even when it is a dangling link; opening it
    // then reports what is wrong with it.
    if (lstat(name, &status) == 0) return 0;
    if (errno != ENOENT) return DosCodeForErrno(errno);

    std::string directory;
    const char* wanted = SplitPath(name, directory);

    DIR* entries = opendir(directory.c_str());
    if (entries == nullptr) return errno == ENOENT ? 3 : DosCodeForErrno(errno);
    int code = 2;
    while (dirent* entry = readdir(entries)) {
        if (NamesEqualIgnoringCase(entry->d_name, wanted)) {
            path = std::string(name, size_t(wanted - name)) + entry->d_name;
            code = 0;
            break;
        }
    }
    closedir(entries);
    return code;
}
