#pragma once
// Whether this system has a description of a terminal type, asked before ncurses starts: a
// failed newterm leaves its half-made screen allocated, which a leak checker reports at exit.

// True when the terminal type is known; it is looked up for the terminal on standard output.
bool TerminalTypeKnown(const char* type);
