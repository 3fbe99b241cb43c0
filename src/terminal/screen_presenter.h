#pragma once
// Shows the video buffer on the terminal: only the cells that differ from what the terminal
// shows, each changed run after one cursor move, each change of look in one sequence, no reset
// at the end, the whole frame in one write; nothing at all when neither the buffer nor the
// cursor changed. The screen stands centred in a larger window, its margin black. The hidden
// cursor rests on the focus. While the window is smaller than 80 x 25 a one-line notice stands
// instead; every resize repaints it all.
#include "terminal/attribute_map.h"

// Sets up the look of all 256 attributes and the glyphs, enters the full screen (alternate
// screen, line-drawing set, keypad keys) and asks for a full repaint; after setupterm.
// Without Unicode glyphs the cells are drawn with ASCII and line-drawing stand-ins.
void PrepareScreenPresenter(ColourDepth depth, bool unicodeGlyphs);

// Appends the frame (the changes, or the size notice, and the cursor) to the terminal's output
// without sending it.
void ComposeScreen();

// Composes the frame and sends it, with whatever else waits in the output, in one write.
void PresentScreen();

// True while the terminal is smaller than 80 x 25.
bool TerminalTooSmall();
