// host.h's AppendTextLine: one line added to the end of an open file, taken back when it does
// not go in whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host.h"
#include "posix/interrupted_call.h"
#include "posix/io_result.h"

namespace {

// Writes the bytes at the offset, going on after a short write; returns 0 when all of them are
// in, else the errno value of the failure that stopped it (ENOSPC for a write that stored nothing).
int WriteAllAt(int handle, const std::string& text, off_t at) {
    size_t put = 0;
    while (put < text.size()) {
        ssize_t count =
            RetryInterrupted([&] { return pwrite(handle, text.data() + put, text.size() - put, at + off_t(put)); });
        if (count < 0) return errno;
        if (count == 0) return ENOSPC;
        put += size_t(count);
    }
    return 0;
}

}  // namespace

void AppendTextLine(RecordFile& file, const char* bytes, int length) {
    if (file.handle < 0) {
        LastIoResult = FileNotOpen;
        return;
    }
    struct stat status;
    if (RetryInterrupted([&] { return fstat(file.handle, &status); }) != 0) {
        LastIoResult = DosCodeForErrno(errno);
        return;
    }
    off_t end = status.st_size;
    // A line cut short by an earlier failure (or a hand edit without a final line feed) is ended
    // first, so the new line never runs into it.
    std::string text;
    char last = '\n';
    if (end > 0 && RetryInterrupted([&] { return pread(file.handle, &last, 1, end - 1); }) != 1) {
        LastIoResult = DosCodeForErrno(errno);
        return;
    }
    if (last != '\n') text += '\n';
    text.append(bytes, size_t(length));

    // One write as a rule, so that a reader that takes no lock still sees whole lines in practice.
    int failure = WriteAllAt(file.handle, text, end);
    if (failure == 0) {
        LastIoResult = 0;
        return;
    }
    // Whatever part went in is cut back to where the file ended, so it holds no half line of ours.
    RetryInterrupted([&] { return ftruncate(file.handle, end); });
    LastIoResult = DosCodeForErrno(failure);
}
