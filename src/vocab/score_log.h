#pragma once
// The score log: one 62-byte record appended to "QUARB.SCR" per finished run; never created here.
// The journal line of the run is appended while the log is still locked, so both files hold the
// runs in the same order. The lock is waited for at most LockPatienceMs.
#include "formats/score_record.h"
#include "platform/dos.h"
#include "vocab/file_lock.h"

extern ScoreRecordLayout ScoreRecord;  // filled by RunTest, read by AppendScore
extern RecordFile ScoreLog;            // bound and opened by AppendScore, closed before it returns

// Appends ScoreRecord to the log, holding it locked from the seek to the close, and the run's
// journal line; every failing step of the log is shown on the message line (a lock still held
// after LockPatienceMs as code 5), nothing of the journal's.
void AppendScore();
