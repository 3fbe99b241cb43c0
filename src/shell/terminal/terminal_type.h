#pragma once
// The terminal's description, looked up once before anything is sent: terminfo's entry for the
// type, kept for the whole run (terminal_capabilities.h reads it).

// True when the terminal type is known; its description is then loaded for the terminal on
// standard output.
bool TerminalTypeKnown(const char* type);
