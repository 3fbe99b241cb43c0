// The lock wait and the cut-back shared by the score log and the journal.
#include "vocab/file_lock.h"

#include "platform/console.h"
#include "platform/host.h"

int WaitForLock(RecordFile& file, long deadline) {
    for (;;) {
        LockRecordFile(file);
        int code = IoResult();
        if (code != LockViolation || SteadyMilliseconds() >= deadline) return code;
        // Whoever holds it (anyone who may read the file can) must not freeze the student for
        // good: a step, then Ctrl-C is honoured (other keys stay queued), then the lock is tried again.
        Delay(LockRetryMs);
        CheckBreak();
    }
}

void CutBackFile(RecordFile& file, long record) {
    SeekRecord(file, record);
    if (IoResult() == 0) TruncateRecordFile(file);
    IoResult();  // nothing more to try: the failure that led here is what the caller reports
}
