// host.h's ReadSmallTextFile: a settings file of a few bytes, read whole, never from a FIFO or
// a device (it would hang or read a stranger's bytes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host.h"
#include "posix/file_name_lookup.h"
#include "posix/interrupted_call.h"
#include "posix/io_result.h"

int ReadSmallTextFile(const char* name, char* bytes, int room, int& length) {
    length = 0;
    std::string path;
    // A directory that cannot be listed has no file the program could have been meant to find.
    if (FindFileIgnoringCase(name, path) != 0) return 2;
    int handle = RetryInterrupted([&] { return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (handle < 0) return DosCodeForErrno(errno);
    struct stat status;
    int code = 0;
    if (RetryInterrupted([&] { return fstat(handle, &status); }) != 0) {
        code = DosCodeForErrno(errno);
    } else if (!S_ISREG(status.st_mode) || status.st_size > room) {
        code = AccessDenied;
    } else {
        ssize_t got = 0;
        while (code == 0 && length < room &&
               (got = RetryInterrupted([&] { return read(handle, bytes + length, size_t(room - length)); })) != 0) {
            if (got < 0) code = DosCodeForErrno(errno);
            else length += int(got);
        }
    }
    close(handle);
    return code;
}
