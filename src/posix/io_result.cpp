// The last I/O result and the errno-to-DOS table: see io_result.h.
#include "posix/io_result.h"

#include <cerrno>

#include "platform/dos.h"

int LastIoResult = 0;

namespace {

struct ErrnoCode {
    int errnoValue;
    int dosCode;
};

// DOS knew "file not found", "path not found" and "access denied" (a file that is not a regular
// file, and a link where a file is written, are refused as access denied where it is opened). A full disk, a quota or a size limit
// leaves a record not stored whole: 101.
constexpr ErrnoCode ErrnoCodes[] = {
    {ENOENT, 2},
    {ENOTDIR, 3},
    {ENAMETOOLONG, 3},
    {EACCES, 5},
    {EPERM, 5},
    {EROFS, 5},
    {EISDIR, 5},
    {ELOOP, 5},  // a link where none may be followed
    {ENOSPC, 101},
    {EFBIG, 101},
    {EDQUOT, 101},
};

}  // namespace

int DosCodeForErrno(int errnoValue) {
    for (const ErrnoCode& entry : ErrnoCodes) {
        if (entry.errnoValue == errnoValue) return entry.dosCode;
    }
    return errnoValue;
}

int IoResult() {
    int code = LastIoResult;
    LastIoResult = 0;
    return code;
}
