#pragma once
// A stop from outside (kill -TSTP; Ctrl-Z is a key here, not a signal): the terminal is given
// back while the program stands still, and taken again when it continues (SIGCONT), with its
// line settings, the full screen and a whole repaint.

// Installs the stop handler, unless whoever started the program ignores stops; after the
// terminal has been taken (the restore sequence is prepared).
void GuardStops();

// True once after each continue since the last call: the program must take the terminal again.
bool TakeContinue();
