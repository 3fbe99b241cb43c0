// The case-folding name lookup: see file_name_lookup.h.
#include "posix/file_name_lookup.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "posix/dos_name.h"
#include "posix/interrupted_call.h"
#include "posix/io_result.h"

namespace fs = std::filesystem;

int FindNameIgnoringCase(const std::string& directory, const std::string& name, bool otherSpelling,
                         std::string& found) {
    std::error_code error;
    fs::directory_iterator entries(directory.empty() ? "." : directory, error);
    if (error) return error.value() == ENOENT ? 3 : DosCodeForErrno(error.value());
    for (const fs::directory_entry& entry : entries) {
        std::string entryName = entry.path().filename().string();
        if (otherSpelling && entryName == name) continue;
        if (NamesEqualIgnoringCase(entryName.c_str(), name.c_str())) {
            found = entryName;
            return 0;
        }
    }
    return 2;
}

int FindFileIgnoringCase(const char* name, std::string& path) {
    path = name;
    struct stat status;
    // lstat, so that a name that exists exactly wins even when it is a dangling link; opening it
    // then reports what is wrong with it.
    if (RetryInterrupted([&] { return lstat(name, &status); }) == 0) return 0;
    if (errno != ENOENT) return DosCodeForErrno(errno);

    std::string directory, found;
    const char* wanted = SplitPath(name, directory);
    int code = FindNameIgnoringCase(directory, wanted, false, found);
    if (code == 0) path = std::string(name, size_t(wanted - name)) + found;
    return code;
}
