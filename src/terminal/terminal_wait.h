#pragma once
// Waiting for the terminal at no cost: one ppoll on standard input, with the resize signal
// (SIGWINCH) blocked everywhere but inside that wait, and no timeout unless a deadline is due.
// A resize wakes the wait at once and is remembered until the screen presenter takes it.

enum WaitResult {
    InputArrived,  // bytes (or the hang-up) wait on standard input
    DeadlineCame,  // the deadline has passed, or the wait was only a look
    WaitWoken,     // a signal came: a resize, most likely
};

// Installs the resize handler and blocks the signal outside the wait; once, at the start.
void PrepareTerminalWait();

// Waits until input arrives, the monotonic deadline (in nanoseconds; -1: none, 0: only look)
// passes, or a signal comes. Without watchInput only the deadline and signals end the wait.
WaitResult WaitForTerminal(long long deadlineNs, bool watchInput);

// True once after each resize since the last call.
bool TakeResize();

// The monotonic clock in nanoseconds, the clock of deadlines and of key arrival times.
long long MonotonicNs();
