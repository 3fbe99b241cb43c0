#pragma once
// The PC's key bytes for what the terminal's key reader returns: a character, or an ncurses
// function-key code (KEY_UP, KEY_F(1), ...). Enter is 13, Backspace (127 or ^H) is 8, a
// character beyond ASCII is its code in the class's code page, and the cursor, editing and
// function keys give 0 followed by the PC scan code. Characters are put together from the
// terminal's UTF-8 bytes here, so that a byte that is not UTF-8 costs only itself.
#include <cstdint>

#include "text/utf8.h"

// Fills bytes with the key's bytes and returns how many there are (0 to 2). A character the
// class's code page lacks, a character beyond ASCII whose code is a control (0-31, 127), a
// function key the PC had not, NUL and the resize event give 0.
int PcKeyBytes(bool functionKey, uint32_t value, uint8_t bytes[2]);
