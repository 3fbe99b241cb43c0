// The score log: appends the finished run's record to "QUARB.SCR", which must already exist,
// and the run's line to the journal beside it.
#include "vocab/score_log.h"

#include "messages/message_line.h"
#include "platform/console.h"
#include "platform/host.h"
#include "vocab/file_lock.h"
#include "vocab/results_journal.h"

ScoreRecordLayout ScoreRecord = {};
RecordFile ScoreLog = {"", 0, -1};

namespace {

constexpr int AccessDenied = 5;

// Takes every key typed so far. ReadKey ends the program on Ctrl-C, as everywhere else.
void DropTypedKeys() {
    while (KeyPending()) ReadKey();
}

// Shows the failure of a step taken while the log is open and then the close's own code, if any.
// The log is closed first, which ends the lock: a message stands until the student presses Esc,
// and meanwhile another student's result must not wait for it.
void GiveUpOpenLog(int code) {
    CloseFile(ScoreLog);
    int closeCode = IoResult();
    ShowMessage(code);
    ShowMessage(closeCode);
}

}  // namespace

void AppendScore() {
    AssignFile(ScoreLog, ScoreLogName);
    ResetFile(ScoreLog, ScoreRecordBytes);
    if (ShowMessage(IoResult())) return;  // never created here: a missing log stays missing

    // Two students finishing at once once wrote to the same end record, and one result was lost.
    // The lock is taken before the size is read and is held until the close. A lock held by
    // someone else past the patience is reported as access denied.
    long deadline = SteadyMilliseconds() + LockPatienceMs;
    int code = WaitForLock(ScoreLog, deadline);
    if (code == LockViolation) {
        // Keys typed during a wait that came to nothing were meant for a screen that never came;
        // an Esc among them must not take the message away before it is read.
        DropTypedKeys();
        code = AccessDenied;
    }
    if (code != 0) {
        GiveUpOpenLog(code);
        return;
    }

    // The end of the last whole record: an incomplete tail is overwritten.
    long end = RecordFileSize(ScoreLog);
    code = IoResult();
    if (code == 0) {
        SeekRecord(ScoreLog, end);
        code = IoResult();
    }
    if (code != 0) {
        GiveUpOpenLog(code);
        return;
    }

    // Kept only once it is on the disk; a record that did not go in whole, or that the disk could
    // not take, is cut back before the lock is given up, so the log never holds part of one.
    WriteRecord(ScoreLog, &ScoreRecord);
    code = IoResult();
    if (code == 0) {
        CommitFile(ScoreLog);
        code = IoResult();
    }
    if (code != 0) {
        CutBackFile(ScoreLog, end);
        GiveUpOpenLog(code);
        return;
    }

    // Still under the log's lock, so that the journal's lines come in the order of the records,
    // but with a patience of its own: the record is kept, whatever happens to the journal, which
    // is the teacher's to see (`check`), not the student's.
    AppendJournalLine(SteadyMilliseconds() + JournalPatienceMs);

    // The result is kept: a close that fails now is no reason to make the student take the test
    // again, and a retake would only log it twice.
    CloseFile(ScoreLog);
    IoResult();
}
