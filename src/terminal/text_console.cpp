// What the terminal makes of the two console calls whose effect differs from the fake's: a mode
// set and a write to a display port.
#include "platform/console.h"
#include "platform/console_state.h"

// A mode set blanks the buffer in light grey on black, as the BIOS does.
void SetTextMode(int) { BlankScreen(0x07); }

// The border colour has no counterpart on a terminal.
void PortOut(uint16_t, uint8_t) {}
