/*
 * Reads and writes whole files through POSIX descriptors, giving failures back as text for the
 * caller to print. Reading opens the path, confirms on the descriptor that it is a regular file,
 * then gathers it piece by piece. Writing fills a temporary file beside the target and renames it
 * over the target once the bytes are synced, so a reader finds either the old contents or the new.
 */
#include "common/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "posix/file_name_lookup.h"
#include "posix/interrupted_call.h"

// write may take fewer bytes than asked, so the loop resumes at done; a call interrupted by a
// signal is repeated.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Best effort: a directory that cannot be opened or synced is passed over, and the caller is not
// told.
void SyncDirectory(const std::string& directory) {
    int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int OpenRegularForReading(const std::string& path, bool followLink, struct stat& status, std::string& problem) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer before fstat could turn it
    // down.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        problem = errno == ELOOP && !followLink ? "it is a symbolic link"
                  : errno == ENOENT                ? NoSuchFile
                                                   : std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

std::string CannotReadText(const std::string& problem) {
    // Tells a missing file from other failures by comparing with NoSuchFile, so
    // OpenRegularForReading must hand that text on unchanged.
    return problem == NoSuchFile ? problem : "cannot read it: " + problem;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    struct stat status {};
    int fd = OpenRegularForReading(path, true, status, error);
    if (fd < 0) return false;
    bytes.clear();
    bool whole = ReadInPieces(fd, [&](const char* piece, size_t size) { bytes.append(piece, size); }, error);
    close(fd);
    return whole;
}

bool ReadInPieces(int fd, const std::function<void(const char* piece, size_t size)>& onPiece, std::string& error) {
    char buffer[65536];
    for (;;) {
        ssize_t n = RetryInterrupted([&] { return read(fd, buffer, sizeof buffer); });
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        // Pieces delivered before a later read error are not taken back, so the receiver must heed
        // the returned bool.
        onPiece(buffer, size_t(n));
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         std::optional<mode_t> exactMode) {
    std::filesystem::path target(path);
    std::string directory = target.parent_path().string();
    // A hidden name beside the target. Built from a named string: `"." + a temporary` gives a
    // false -Wrestrict under GCC 12 at -O3.
    std::string hiddenName = ".";
    hiddenName += target.filename().string() + ".XXXXXX";
    std::string temporary = (target.parent_path() / hiddenName).string();
    // mkstemp replaces the X's in the string itself, so temporary then holds the real name. Being
    // in the target's directory, it can be renamed without crossing file systems.
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    mode_t mode = 0;
    if (exactMode) {
        mode = *exactMode;
    } else {
        // The owner keeps the write bit whatever the umask says: a file without it is read-only
        // to the program (which only reads tests, but the teacher will want to replace it).
        mode_t mask = umask(0);
        // The umask can be read only by setting it, so it is put back at once. With a mask of 0222
        // the mode is 0444 | 0600 = 0644.
        umask(mask);
        mode = (0666 & ~mask) | 0600;
    }
    // mkstemp makes the file private to its owner, hence the fchmod. The sync precedes the rename
    // so that the name never points to unwritten contents after a crash.
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int failure = errno;
    // close can report a late write error; an earlier failure keeps its own errno.
    if (close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        failure = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        error = std::strerror(failure);
        return false;
    }
    // The rename is an entry in the directory, which needs its own sync to last through a crash.
    SyncDirectory(directory);
    return true;
}

std::string OtherCaseName(const std::string& directory, const std::string& name) {
    std::string found;
    // A failed lookup gives "" just as no match does, so callers cannot tell the two apart.
    return FindNameIgnoringCase(directory, name, true, found) == 0 ? found : "";
}
