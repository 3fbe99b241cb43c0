#pragma once
// The score log: one 62-byte record appended to "QUARB.SCR" per finished run; never created here.
// The record is on the disk before the lock is given up, or cut back. The journal line of the
// run is appended while the log is still locked, so both files hold the runs in the same order.
// The log's lock is waited for at most LockPatienceMs, the journal's at most JournalPatienceMs.
#include "platform/dos.h"
#include "vocab/score_record.h"

extern ScoreRecordLayout ScoreRecord;  // filled by RunTest, read by AppendScore
extern RecordFile ScoreLog;            // bound and opened by AppendScore, closed before it returns

// How long a finishing student waits for another process's lock on the log and the journal,
// and the steps of that wait: between two tries the screen stays shown and Ctrl-C is looked for.
constexpr long LockPatienceMs = 30000;
constexpr int LockRetryMs = 100;
// The journal's lock, taken once the record is kept and while the log's is held: whoever holds
// the journal's keeps each finishing student this long at most, and that run's line is missed.
constexpr long JournalPatienceMs = 1000;

// Takes the exclusive lock on the open file, trying again in steps until the deadline
// (SteadyMilliseconds); returns 0, 33 when another still holds it then, or another failure's
// code. Ctrl-C while waiting ends the program as at any key wait; other keys typed meanwhile are
// dropped, so that none answers a message the student has not yet seen.
int WaitForLock(RecordFile& file, long deadline);

// Cuts the open file back to record number n (its old end), trying what it can; leaves code 0.
void CutBackFile(RecordFile& file, long record);

// Appends ScoreRecord to the log, holding it locked from the seek to the close, and the run's
// journal line. The record is kept once it is flushed to the disk; every failing step before
// that is shown on the message line (a lock still held after LockPatienceMs as code 5), with the
// record cut back; nothing of the journal's, nor a close that fails once the record is kept.
void AppendScore();
