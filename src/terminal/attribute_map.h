#pragma once
// How a PC text attribute looks on a terminal: ANSI colours with bold, blink, reverse, underline
// or a hidden glyph, for a 16-colour, an 8-colour or a monochrome terminal.
// No terminal calls: the frame writer turns a look into the terminal's sequences.
#include <cstdint>

enum ColourDepth {
    MonochromeDisplay,  // no colours (or NO_COLOR): drawn as an MDA shows the attributes
    EightColours,       // ANSI 0-7; a bright foreground is drawn bold
    SixteenColours,     // ANSI 0-15 (any terminal with 16 colours or more)
};

struct CellLook {
    int foreground;  // ANSI colour; 0-15 with 16 colours, 0-7 with 8, 7 on monochrome
    int background;  // ANSI colour 0-7 (bit 7 of the attribute is blink, not bright); 0 on monochrome
    bool bold;
    bool blink;
    bool reverse;
    bool underline;
    bool hidden;  // the glyph is not shown (an MDA's 00h, 08h, 80h, 88h)
};

// The ANSI colour (0-15) that shows PC colour 0-15: blue and red, cyan and brown trade places.
int AnsiColourOfPc(int pcColour);

// The look of the attribute on a terminal of the given depth.
CellLook LookOfAttribute(uint8_t attribute, ColourDepth depth);
