#pragma once
// The PC text console's own state on a terminal: the video buffer, the console attribute, the
// cursor's place and shape, the focus and the video-mode byte, with the console.h calls that
// only change that state. Nothing here talks to the terminal; the screen presenter shows it.
#include <cstdint>

extern uint8_t ConsoleAttribute;     // set by SetTextBackground, read by ClearScreen
extern int ConsoleCursorColumn;      // set by MoveCursor and ClearScreen, read by the screen presenter
extern int ConsoleCursorRow;         // set by MoveCursor and ClearScreen, read by the screen presenter
extern uint8_t DisplayVideoMode;     // set by StartConsole, read by BiosVideoMode
extern int ConsoleFocusColumn;       // set by MarkFocus and ClearScreen, read by the screen presenter
extern int ConsoleFocusRow;          // set by MarkFocus and ClearScreen, read by the screen presenter

// True when the cursor shape hides the cursor: bit 5 of the start line, as in 2000h.
bool CursorHidden();
