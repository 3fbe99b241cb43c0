// The score log: appends the finished run's record to "QUARB.SCR", which must already exist.
#include "vocab/score_log.h"

#include "messages/message_line.h"

ScoreRecordLayout ScoreRecord = {};
RecordFile ScoreLog = {"", 0, -1};

namespace {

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
    // The lock is taken before the size is read and is held until the close.
    LockRecordFile(ScoreLog);
    int code = IoResult();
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

    WriteRecord(ScoreLog, &ScoreRecord);
    code = IoResult();
    if (code != 0) {
        GiveUpOpenLog(code);
        return;
    }

    CloseFile(ScoreLog);
    ShowMessage(IoResult());
}
