#pragma once
// The driver's picture checked cell by cell against what the terminal shows: the glyph, the
// colours read back as the PC attribute, and bold, blink, reverse and underline, for the look
// of the kind of terminal.
#include <string>

#include "pty_terminal.h"

enum class Look {
    SixteenColours,  // every attribute exact
    EightColours,    // a bright foreground is colour 0-7 in bold
    Monochrome,      // no colours: as an MDA shows the attribute
};

// Rows 1 to 22 against the picture: "" when every cell is right, else the first few
// differences, one a line, and how many cells differ. Without Unicode glyphs a code outside
// printable ASCII may show any ASCII or line-drawing stand-in.
// The picture may stand anywhere in a larger window: its top-left cell at (left, top).
std::string PatternDifferences(const PtyTerminal& terminal, Look look, bool unicode, int left = 1, int top = 1);
