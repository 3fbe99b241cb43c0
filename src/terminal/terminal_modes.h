#pragma once
// The terminal's line settings while the program runs: raw mode as cfmakeraw makes it (every
// key a byte at once, 8 bits, no echo, no signal keys, no flow control, Enter as 13) and output
// sent as it is.
#include <termios.h>

// Turns the settings the program found into the ones it runs with. The one place that decides
// the program's line settings.
void MakeProgramModes(termios& modes);

// Puts the program's line settings in force, from those saved at the start; false when the
// terminal refuses.
bool EnterProgramModes(const termios& saved);
