#pragma once
// Code page 437 and Unicode: the screen's 256 glyphs (0 to 31 as the PC draws them, 127 as a
// house) and the way back from a typed or written character to its code.
#include <cstdint>

// The Unicode character that shows code page 437 code `code` (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 code for a Unicode character; false when code page 437 has none.
// Control characters and ASCII map to themselves.
bool UnicodeToCp437(char32_t character, uint8_t& code);

// Writes the UTF-8 form of the glyph for `code` to out (at most 3 bytes); returns the count.
int Cp437ToUtf8(uint8_t code, char* out);
