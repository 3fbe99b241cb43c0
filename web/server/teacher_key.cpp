#include "teacher_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "class_code.h"

std::string NewTeacherKey(const std::string& classCode) {
    for (int tries = 0; tries < 8; ++tries) {
        std::string key = NewClassCode();
        if (key.empty()) return {};
        if (key != classCode) return key;
    }
    return {};
}

std::string WriteTeacherKeyFile(const std::string& path, const std::string& text) {
    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path().empty() ? "." : target.parent_path();
    std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp makes the file 0600 with O_EXCL: no one else ever sees it with the key in it.
    int fd = mkstemp(temporary.data());
    if (fd < 0) return std::strerror(errno);
    bool written = fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) written = false;
        else done += static_cast<std::size_t>(n);
    }
    written = written && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && written) written = false, failure = errno;
    if (written && rename(temporary.c_str(), path.c_str()) != 0) written = false, failure = errno;
    if (!written) {
        unlink(temporary.c_str());
        return std::strerror(failure);
    }
    return {};
}
