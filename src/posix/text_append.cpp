// host.h's AppendTextLine: one line added to the end of an open file in a single write, taken
// back when it does not go in whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host.h"
#include "posix/io_result.h"

void AppendTextLine(RecordFile& file, const char* bytes, int length) {
    if (file.handle < 0) {
        LastIoResult = FileNotOpen;
        return;
    }
    struct stat status;
    if (fstat(file.handle, &status) != 0) {
        LastIoResult = DosCodeForErrno(errno);
        return;
    }
    off_t end = status.st_size;
    // A line cut short by an earlier failure (or a hand edit without a final line feed) is ended
    // first, so the new line never runs into it.
    std::string text;
    char last = '\n';
    if (end > 0 && pread(file.handle, &last, 1, end - 1) != 1) {
        LastIoResult = DosCodeForErrno(errno);
        return;
    }
    if (last != '\n') text += '\n';
    text.append(bytes, size_t(length));

    // One write, so that a reader that takes no lock still sees whole lines in practice.
    ssize_t put = pwrite(file.handle, text.data(), text.size(), end);
    if (put == ssize_t(text.size())) {
        LastIoResult = 0;
        return;
    }
    int failure = put < 0 ? errno : 0;
    // A part stored: cut back to where it was, so the file holds no half line of ours.
    if (put > 0 && ftruncate(file.handle, end) != 0) {
        LastIoResult = WriteCutShort;
        return;
    }
    LastIoResult = put > 0 || failure == 0 ? WriteCutShort : DosCodeForErrno(failure);
}
