#pragma once
// The terminal's description, looked up once before anything is sent: terminfo's entry for the
// type, kept for the whole run (terminal_capabilities.h reads it), and whether that type can
// show a full screen at all.

// True when the terminal type is known; its description is then loaded for the terminal on
// standard output.
bool TerminalTypeKnown(const char* type);

// True when the loaded description cannot move the cursor to a given cell (no terminfo "cup"),
// as TERM=dumb or a printing terminal: the screen would come out as one long line.
bool TerminalLacksCursorAddressing();
