#pragma once
// The class's code page as the program uses it: the character each byte of the screen, of a test
// and of a typed name stands for. Until start-up builds another page's table, and in a class of
// code page 437, these are code page 437 exactly as the program has always drawn it.
#include <cstdint>

#include "text/code_page.h"

extern CodePageTable ClassCodePage;  // set by start-up from the class's code page file; not built (number 0) for code page 437; read by the functions below

// The character that shows the code.
char32_t ClassCharacter(uint8_t code);

// The code for a Unicode character in the class's page; false when the page has none.
bool ClassCodeOf(char32_t character, uint8_t& code);

// Writes the UTF-8 form of the code's character to out (at most 4 bytes); returns the count.
int ClassCharacterUtf8(uint8_t code, char* out);

// The alphabet of the letter the code stands for beyond ASCII: None for anything else, and for
// every code in code page 437, whose name field keeps the set of blank to "z" it always had.
LetterScript ClassLetterScriptBeyondAscii(uint8_t code);
