#pragma once
// What stands for a code page 437 glyph on a terminal whose locale cannot show Unicode: ASCII
// as it is, lines, corners, shades and a few symbols as letters of the terminal's alternate
// (VT100 line-drawing) set, accented letters as their plain letter, '?' for the rest.
#include <cstdint>

struct FallbackGlyph {
    char character;     // printable ASCII
    bool alternateSet;  // draw character from the alternate set: 'q' is a line, 'l' a corner
};

// The stand-in for the code; 0 and FFh (a blank and a no-break space) give a blank.
FallbackGlyph FallbackGlyphOf(uint8_t code);
