#pragma once
// Whether this system has a description of a terminal type, and whether that type can show a
// full screen, asked before ncurses starts: a failed newterm leaves its half-made screen
// allocated, which a leak checker reports at exit.

// True when the terminal type is known; it is looked up for the terminal on standard output.
bool TerminalTypeKnown(const char* type);
// True when the type is known but cannot move the cursor to a given cell (no terminfo "cup"),
// as TERM=dumb or a printing terminal: ncurses would write the screen as one long line.
bool TerminalLacksCursorAddressing(const char* type);
