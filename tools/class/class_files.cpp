#include "class/class_files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/tool_files.h"


int CreateSharedFile(const std::string& path, const std::string& bytes, gid_t group) {
    // O_EXCL with O_CREAT already refuses a link in the file's place; O_NOFOLLOW says so too.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SharedFileMode);
    if (fd < 0) return errno;
    // The mode exactly, whatever the umask, and the group on the descriptor, not the name.
    bool made = (group == gid_t(-1) || fchown(fd, uid_t(-1), group) == 0) && fchmod(fd, SharedFileMode) == 0 &&
                WriteAll(fd, bytes) && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && made) {
        made = false;
        failure = errno;
    }
    if (!made) {
        unlink(path.c_str());
        return failure;
    }
    return 0;
}

gid_t DirectoryGroup(const std::string& directory) {
    struct stat status {};
    if (stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return gid_t(-1);
    return status.st_gid;
}

std::string GroupName(gid_t group) {
    char buffer[4096];
    struct group entry {};
    struct group* found = nullptr;
    if (getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->gr_name;
    return std::to_string(group);
}

std::string AccountName(uid_t account) {
    char buffer[4096];
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(account, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->pw_name;
    return std::to_string(account);
}

std::string GroupMembers(gid_t group) {
    char buffer[16384];
    struct group entry {};
    struct group* found = nullptr;
    std::string members;
    if (getgrgid_r(group, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return members;
    for (char** member = found->gr_mem; *member != nullptr; ++member) members += (members.empty() ? "" : ", ") + std::string(*member);
    return members;
}
