// Record files on POSIX descriptors: the record-file steps of dos.h. The position is the
// descriptor's own offset; every step leaves its code in LastIoResult.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "posix/file_name_lookup.h"
#include "posix/interrupted_call.h"
#include "posix/io_result.h"

namespace {

// A step on a file that is not open does nothing but leave 103.
bool IsOpen(const RecordFile& file) {
    if (file.handle >= 0) return true;
    LastIoResult = FileNotOpen;
    return false;
}

void FailWithErrno() { LastIoResult = DosCodeForErrno(errno); }

// DOS could open only plain files; a file without its owner's write bit is DOS read-only and
// cannot be opened for writing, not even by root.
bool IsWritableRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) != 0;
}

}  // namespace

void AssignFile(RecordFile& file, const char* name) {
    // Binding marks the variable closed and closes nothing: a variable that was never opened
    // holds whatever handle it started with (0 in a zero-filled global), which is not ours.
    file.handle = -1;
    file.recordSize = 0;
    size_t length = std::strlen(name);
    if (length >= sizeof file.name) {
        file.name[0] = 0;
        LastIoResult = 3;
        return;
    }
    std::memcpy(file.name, name, length + 1);
    LastIoResult = 0;
}

namespace {

// What a file must be to be opened at all: a regular file, and for writing one with its owner's
// write bit (DOS read-only otherwise).
bool Admissible(const struct stat& status, bool forWriting) {
    return forWriting ? IsWritableRegularFile(status) : S_ISREG(status.st_mode);
}

void OpenRecordFile(RecordFile& file, int recordSize, bool forWriting) {
    assert(recordSize > 0);
    // Opening an open variable starts it over, so no descriptor or lock is left behind.
    if (file.handle >= 0) {
        close(file.handle);
        file.handle = -1;
    }
    std::string path;
    LastIoResult = FindFileIgnoringCase(file.name, path);
    if (LastIoResult != 0) return;

    // Looked at before opening, so that a FIFO or a device is never opened at all. A file opened
    // for writing is looked at itself, never through a link: a link there is refused.
    struct stat status;
    const char* where = path.c_str();
    if (RetryInterrupted([&] { return forWriting ? lstat(where, &status) : stat(where, &status); }) != 0)
        return FailWithErrno();
    if (!Admissible(status, forWriting)) {
        LastIoResult = AccessDenied;
        return;
    }
    // O_NONBLOCK and the second look, on the descriptor, cover a name swapped in between for a
    // FIFO or a link (O_NOFOLLOW then fails with ELOOP); O_NOCTTY keeps a terminal from
    // becoming ours.
    int mode = forWriting ? O_RDWR | O_NOFOLLOW : O_RDONLY;
    int handle = RetryInterrupted([&] { return open(where, mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (handle < 0) {
        FailWithErrno();
        return;
    }
    int flags = RetryInterrupted([&] { return fcntl(handle, F_GETFL); });
    if (RetryInterrupted([&] { return fstat(handle, &status); }) != 0 || flags < 0 ||
        RetryInterrupted([&] { return fcntl(handle, F_SETFL, flags & ~O_NONBLOCK); }) != 0) {
        FailWithErrno();
        close(handle);
        return;
    }
    if (!Admissible(status, forWriting)) {
        close(handle);
        LastIoResult = AccessDenied;
        return;
    }
    file.handle = handle;
    file.recordSize = recordSize;
    LastIoResult = 0;
}

}  // namespace

void ResetFile(RecordFile& file, int recordSize) { OpenRecordFile(file, recordSize, true); }

void ResetFileForReading(RecordFile& file, int recordSize) { OpenRecordFile(file, recordSize, false); }

void ReadRecord(RecordFile& file, void* buffer) {
    if (!IsOpen(file)) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    size_t wanted = size_t(file.recordSize);
    while (got < wanted) {
        ssize_t count = read(file.handle, bytes + got, wanted - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return FailWithErrno();
        if (count == 0) break;
        got += size_t(count);
    }
    LastIoResult = got == wanted ? 0 : ReadCutShort;
}

void WriteRecord(RecordFile& file, const void* buffer) {
    if (!IsOpen(file)) return;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t put = 0;
    size_t wanted = size_t(file.recordSize);
    while (put < wanted) {
        ssize_t count = write(file.handle, bytes + put, wanted - put);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // Part of the record stored and then a failure: the record is not there whole.
            LastIoResult = put > 0 ? WriteCutShort : DosCodeForErrno(errno);
            return;
        }
        if (count == 0) {
            LastIoResult = WriteCutShort;
            return;
        }
        put += size_t(count);
    }
    LastIoResult = 0;
}

void SeekRecord(RecordFile& file, long record) {
    if (!IsOpen(file)) return;
    off_t at = off_t(record) * file.recordSize;
    if (RetryInterrupted([&] { return lseek(file.handle, at, SEEK_SET); }) < 0) return FailWithErrno();
    LastIoResult = 0;
}

long RecordFileSize(RecordFile& file) {
    if (!IsOpen(file)) return 0;
    struct stat status;
    if (RetryInterrupted([&] { return fstat(file.handle, &status); }) != 0) {
        FailWithErrno();
        return 0;
    }
    LastIoResult = 0;
    return long(status.st_size / file.recordSize);
}

bool RecordFileAtEnd(RecordFile& file) {
    // A failing step answers "at the end", so that a reading loop stops.
    if (!IsOpen(file)) return true;
    struct stat status;
    off_t position = RetryInterrupted([&] { return lseek(file.handle, 0, SEEK_CUR); });
    if (position < 0 || RetryInterrupted([&] { return fstat(file.handle, &status); }) != 0) {
        FailWithErrno();
        return true;
    }
    LastIoResult = 0;
    return position >= status.st_size;
}

void LockRecordFile(RecordFile& file) {
    if (!IsOpen(file)) return;
    // The whole file, also what is appended later (length 0); closing the descriptor drops it.
    // Never F_SETLKW: anyone who may read the file can hold a lock on it for as long as they
    // like, and the caller must stay able to give up.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    while (fcntl(file.handle, F_SETLK, &whole) != 0) {
        if (errno == EINTR) continue;
        if (errno == EACCES || errno == EAGAIN) {
            LastIoResult = LockViolation;
            return;
        }
        return FailWithErrno();
    }
    LastIoResult = 0;
}

void TruncateRecordFile(RecordFile& file) {
    if (!IsOpen(file)) return;
    off_t at = RetryInterrupted([&] { return lseek(file.handle, 0, SEEK_CUR); });
    if (at < 0 || RetryInterrupted([&] { return ftruncate(file.handle, at); }) != 0) return FailWithErrno();
    LastIoResult = 0;
}

void CommitFile(RecordFile& file) {
    if (!IsOpen(file)) return;
    if (RetryInterrupted([&] { return fsync(file.handle); }) != 0) return FailWithErrno();
    LastIoResult = 0;
}

void CloseFile(RecordFile& file) {
    if (!IsOpen(file)) return;
    int handle = file.handle;
    file.handle = -1;
    // On Linux the descriptor is gone even when close reports an error, so it is never retried,
    // and an interrupted close has closed it: nothing failed that the caller could act on.
    LastIoResult = close(handle) == 0 || errno == EINTR ? 0 : DosCodeForErrno(errno);
}
