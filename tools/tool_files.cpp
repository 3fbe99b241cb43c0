/*
 * Does the tool's file work through POSIX calls and reports failures as a reason or an errno value
 * instead of throwing. A replacement is written to a temporary file beside its target, flushed,
 * renamed over it, and then the directory is flushed too. The path helpers share one convention:
 * an empty directory means the current one, which JoinPath leaves out and the calls that open a
 * directory turn into ".". An errno value is saved before any cleanup, since close and unlink may
 * change it.
 */
#include "tool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Writes all the bytes, going on after a short write; false with errno set.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // Interrupted before a byte was written, so the same piece is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Flushes the directory, so that a rename or a new name survives a power cut.
void SyncDirectory(const std::string& directory) {
    int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    // No failure is reported from here: the file already has its name by the time this is called.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a FIFO must not hang the tool
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // The open descriptor is examined, not the path, so the check and the reading concern the same
    // file. A directory can be opened for reading and is turned away here.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "it is a directory" : "not a regular file";
        close(fd);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    // A read may return less than the buffer holds; only 0 means the end. After a failed read
    // `bytes` holds the part read so far, so it counts only when the result is true.
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    std::string directory = DirectoryOf(path);
    // For "a/T.TST" this is "a/.T.TST.XXXXXX", whose X's mkstemp replaces in place. It must be in
    // the target's directory because rename cannot cross file systems.
    std::string temporary = JoinPath(directory, "." + BaseNameOf(path) + ".XXXXXX");
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The program opens test files for reading and writing, so the owner keeps the write bit
    // whatever the umask says.
    mode_t mask = umask(0);
    // The umask can be read only by setting it, so it is put back at once.
    umask(mask);
    // A umask of 022 gives mode 0644; one of 0277 leaves 0400, which 0600 raises to 0600. The
    // fsync must come before the rename, or after a power cut the name could stand for contents
    // that never reached the disk.
    bool written = fchmod(fd, (0666 & ~mask) | 0600) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int failure = errno;
    // A close error counts only if all went well before it, so that the first cause is the one
    // reported.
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
    SyncDirectory(directory);
    return true;
}

int CreateEmptyFile(const std::string& path) {
    // O_EXCL makes this fail with EEXIST when the name is taken, so an existing log is never
    // emptied.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno;
    // Exactly 0644 whatever the umask: the program opens the log for reading and writing.
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
        int failure = errno;
        close(fd);
        unlink(path.c_str());
        return failure;
    }
    close(fd);
    SyncDirectory(DirectoryOf(path));
    return 0;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // "a/b" gives "a" and "/b" gives "/", since cutting at the first slash would leave "", the
    // current directory.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string OtherCaseName(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        // The exact spelling is passed over, and the search goes on past it to a name differing
        // only in case.
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && name != entry->d_name) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}
