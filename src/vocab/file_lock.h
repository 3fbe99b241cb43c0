#pragma once
// The wait for another process's lock on the score log or the journal: tried in steps until a
// deadline, with the screen shown and Ctrl-C looked for between the tries; and the cut-back of
// what a failed append left in either.
#include "platform/dos.h"

// How long a finishing student waits for another process's lock on the log and the journal,
// and the steps of that wait.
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
