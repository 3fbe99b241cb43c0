#pragma once
// The terminal's current drawing look (colours, bold, blink, reverse, underline, line-drawing
// set) and the fewest bytes that change it: the pieces terminfo gives (sgr0, bold, setaf...)
// merged into one SGR sequence where each is one ("ESC[97;41m", not "ESC[97m ESC[41m").
#include "terminal/attribute_map.h"

// Reads the capabilities for the depth and the terminal's line-drawing letters; after setupterm.
void PrepareTerminalLook(ColourDepth depth);

// Appends what makes the terminal draw in the look, the alternate (line-drawing) set on or off;
// nothing when it draws so already.
void OutputLook(const CellLook& look, bool alternateSet);

// The terminal's look is no longer known (after a clear, or bytes written outside this unit):
// the next OutputLook starts from sgr0.
void ForgetTerminalLook();

// The character the terminal shows for a VT100 line-drawing letter in its alternate set, or 0
// when it has none for the letter (then an ASCII stand-in is drawn in the normal set).
char AlternateSetCharacter(char letter);

// The ASCII stand-in for a VT100 line-drawing letter: + for corners and crossings, - | and so on.
char AsciiForLineLetter(char letter);
