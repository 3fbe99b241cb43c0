#pragma once
// The score log: one 62-byte record appended to "QUARB.SCR" per finished run; never created here.
// The record is on the disk before the lock is given up, or cut back. The journal line of the
// run is appended while the log is still locked, so both files hold the runs in the same order.
// The log's lock is waited for at most LockPatienceMs, the journal's at most JournalPatienceMs.
#include "formats/score_record.h"
#include "platform/dos.h"
#include "vocab/file_lock.h"

extern ScoreRecordLayout ScoreRecord;  // filled by RunTest, read by AppendScore
extern RecordFile ScoreLog;            // bound and opened by AppendScore, closed before it returns

// Appends ScoreRecord to the log, holding it locked from the seek to the close, and the run's
// journal line. The record is kept once it is flushed to the disk; every failing step before
// that is shown on the message line (a lock still held after LockPatienceMs as code 5), with the
// record cut back; nothing of the journal's, nor a close that fails once the record is kept.
void AppendScore();
