#pragma once
// The PC text console's own state, the same on a terminal and in the tests' fake: the video
// buffer, the console attribute, the cursor's place and shape, the focus and the video-mode
// byte, with the console.h calls that only change that state. Nothing here talks to a terminal;
// each console shows it in its own way and defines SetTextMode and PortOut itself.
#include <cstdint>

extern uint8_t ConsoleAttribute;     // set by SetTextBackground, read by ClearScreen
extern int ConsoleCursorColumn;      // set by MoveCursor and ClearScreen, read by the screen presenter
extern int ConsoleCursorRow;         // set by MoveCursor and ClearScreen, read by the screen presenter
extern uint8_t DisplayVideoMode;     // set by StartConsole (or the fake), read by BiosVideoMode
extern int ConsoleFocusColumn;       // set by MarkFocus and ClearScreen, read by the screen presenter and the fake
extern int ConsoleFocusRow;          // set by MarkFocus and ClearScreen, read by the screen presenter and the fake

// True when the cursor shape hides the cursor: bit 5 of the start line, as in 2000h.
bool CursorHidden();

// Every cell a blank in the attribute; the cursor and the focus stay where they are.
void BlankScreen(uint8_t attribute);

// The state a console starts with: colour mode, light grey on black, blank, the cursor and the
// focus at column 1, row 1, the cursor shape 0607h.
void ResetConsoleState();
