#include "class/class_files.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/tool_files.h"
#include "posix/account_name.h"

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

namespace {

// The group's entry, read into the caller's buffer; nullptr when there is none or it does not fit.
const struct group* LookUpGroup(gid_t group, struct group& entry, char* buffer, size_t room) {
    struct group* found = nullptr;
    return getgrgid_r(group, &entry, buffer, room, &found) == 0 ? found : nullptr;
}

}  // namespace

std::string GroupName(gid_t group) {
    char buffer[4096];
    struct group entry {};
    if (const struct group* found = LookUpGroup(group, entry, buffer, sizeof buffer)) return found->gr_name;
    return std::to_string(group);
}

std::string AccountName(uid_t account) {
    char name[4096];  // room for any name the look-up's own buffer of 4096 bytes holds
    if (GetAccountNameOf(account, name, sizeof name)) return name;
    return std::to_string(account);
}

std::string GroupMembers(gid_t group) {
    char buffer[16384];  // a group's entry holds its members' names too
    struct group entry {};
    std::string members;
    const struct group* found = LookUpGroup(group, entry, buffer, sizeof buffer);
    if (found == nullptr) return members;
    for (char** member = found->gr_mem; *member != nullptr; ++member) members += (members.empty() ? "" : ", ") + std::string(*member);
    return members;
}
