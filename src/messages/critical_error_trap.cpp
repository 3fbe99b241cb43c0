// The critical-error trap. On DOS, interrupt 24h asked "Abort, Retry, Ignore" over the screen;
// here the signals a failing write can raise (SIGXFSZ past a file-size limit, SIGPIPE on a
// closed pipe) would kill the program outright. With the trap in, they are caught and dropped,
// so the write itself fails with EFBIG or EPIPE and the I/O result reports it.
#include "messages/critical_error_trap.h"

CriticalErrorVector SavedCriticalErrorVector{};

void InstallCriticalErrorTrap() {
    SavedCriticalErrorVector = GetCriticalErrorVector();
    SetCriticalErrorVector({CriticalErrorHandler, CriticalErrorHandler});
}

void RemoveCriticalErrorTrap() { SetCriticalErrorVector(SavedCriticalErrorVector); }

// Runs inside the failing call, as the DOS handler did: it touches nothing and calls nothing,
// which makes it safe in a signal handler.
void CriticalErrorHandler(int) {}
