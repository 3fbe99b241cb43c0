#pragma once
// Shows the video buffer on the terminal: every cell with its glyph and explicit colours, the
// cursor at its place and in its shape. ncurses sends only the cells that changed. While the
// terminal is smaller than 80 x 25 a one-line notice stands instead; a resize repaints it all.
#include "shell/terminal/attribute_map.h"


// Sets up the colour pairs and the look of all 256 attributes; after colours have started.
// Without Unicode glyphs the cells are drawn with ASCII and line-drawing stand-ins.
void PrepareScreenPresenter(ColourDepth depth, bool unicodeGlyphs);

// Sends the video buffer, or the size notice, and the cursor to the terminal.
void PresentScreen();

// Makes the next presentation redraw the whole terminal (after a resize).
void RepaintWholeScreen();

// True while the terminal is smaller than 80 x 25.
bool TerminalTooSmall();
