#pragma once
// Giving the terminal back in its normal mode on every way out: Halt, exit, Ctrl-Break, the end
// of input, and every signal whose default action ends the program (SIGKILL aside). A signal
// handler may not call ncurses, so it writes sequences prepared at start and puts back the
// terminal modes saved before ncurses changed them.

extern bool CursesRunning;  // set by StartConsole and RestoreTerminal, read by Halt and RestoreTerminal

// Saves the terminal modes, installs the signal handlers and the exit hook; before ncurses starts.
void GuardTerminal();

// Prepares what a signal handler writes to leave the full-screen mode; right after newterm,
// before ncurses has sent anything.
void PrepareSignalRestore();

// Ends ncurses: the normal screen, modes and cursor come back. Does nothing the second time.
void RestoreTerminal();
