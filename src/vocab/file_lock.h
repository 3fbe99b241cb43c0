#pragma once
// The wait for another process's lock on the score log or the journal: tried in steps until a
// deadline, with the screen shown and Ctrl-C looked for between the tries.
#include "platform/dos.h"

// How long a finishing student waits for another process's lock on the log and the journal,
// and the steps of that wait.
constexpr long LockPatienceMs = 30000;
constexpr int LockRetryMs = 100;

// Takes the exclusive lock on the open file, trying again in steps until the deadline
// (SteadyMilliseconds); returns 0, 33 when another still holds it then, or another failure's
// code. Ctrl-C while waiting ends the program as at any key wait; other keys typed meanwhile are
// dropped, so that none answers a message the student has not yet seen.
int WaitForLock(RecordFile& file, long deadline);
