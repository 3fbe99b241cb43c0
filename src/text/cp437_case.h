#pragma once
// Every letter of code page 437 as a reader compares and sorts it: its case folded (Ä and ä,
// Σ and σ are one letter) and its base letter (ä, à, å, á, â all beside a), by a table of the
// 256 codes. Codes without a letter stay themselves.
#include <cstdint>

// The small letter of a code where code page 437 has both cases; else the code itself.
uint8_t Cp437FoldedCase(uint8_t code);

// The small ASCII letter an accented letter is sorted beside (ß beside s, æ beside a); for a
// code that is no such letter its folded case.
uint8_t Cp437BaseLetter(uint8_t code);
