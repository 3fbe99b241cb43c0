#pragma once
// The score log: one 62-byte record appended to "QUARB.SCR" per finished run; never created here.
// The journal line of the run is appended while the log is still locked, so both files hold the
// runs in the same order. The lock is waited for at most LockPatienceMs.
#include "platform/dos.h"
#include "vocab/score_record.h"

extern ScoreRecordLayout ScoreRecord;  // filled by RunTest, read by AppendScore
extern RecordFile ScoreLog;            // bound and opened by AppendScore, closed before it returns

// How long a finishing student waits for another process's lock on the log and the journal,
// and the steps of that wait: between two tries the screen stays shown and Ctrl-C is looked for.
constexpr long LockPatienceMs = 30000;
constexpr int LockRetryMs = 100;

// Takes the exclusive lock on the open file, trying again in steps until the deadline
// (SteadyMilliseconds); returns 0, 33 when another still holds it then, or another failure's
// code. Ctrl-C while waiting ends the program as at any key wait; other keys typed meanwhile are
// dropped, so that none answers a message the student has not yet seen.
int WaitForLock(RecordFile& file, long deadline);

// Appends ScoreRecord to the log, holding it locked from the seek to the close, and the run's
// journal line; every failing step of the log is shown on the message line (a lock still held
// after LockPatienceMs as code 5), nothing of the journal's.
void AppendScore();
