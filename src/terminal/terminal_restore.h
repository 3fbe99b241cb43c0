#pragma once
// Giving the terminal back in its normal mode on every way out: Halt, exit, Ctrl-Break, the end
// of input, and every signal whose default action ends the program (SIGKILL aside). One
// sequence of bytes, prepared at the start, and the line settings saved before the program
// changed them serve every way out, a signal handler's included.
#include <termios.h>

extern bool FullScreenRunning;  // set by StartConsole and RestoreTerminal, read by Halt
extern termios SavedModes;      // set by GuardTerminal: the line settings the program found; read by the restore and the start
extern bool ModesSaved;         // set by GuardTerminal, read by the restore and the start

// Saves the terminal modes, installs the signal handlers and the exit hook; before anything
// changes the terminal.
void GuardTerminal();

// Prepares what leaves the full-screen mode (plain attributes, the cursor shown, the cursor keys
// in normal mode, the normal screen, the tone's defaults), then arms it; after setupterm, before
// the first byte goes to the terminal.
void PrepareRestoreSequence(const char* toneDefaults);

// Sends the prepared sequence and puts back the line settings. Does nothing the second time.
void RestoreTerminal();

// The same for a stop (SIGTSTP): the terminal goes back, but the program takes it again when it
// continues. Only async-signal-safe calls; nothing once the terminal has been given back for good.
void GiveTerminalBackForStop();
