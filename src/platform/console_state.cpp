// The console state both consoles share: see console_state.h.
#include "platform/console_state.h"

#include "platform/console.h"

// Holds the screen and cursor as plain variables: the functions here only read or change them, and
// none draws to a device. Cursor and focus are separate positions, so moving one leaves the other
// alone, while clearing or resetting sends both to column 1, row 1. VideoMemory starts as zero
// bytes, not blanks, until BlankScreen fills it.
uint8_t VideoMemory[VideoBytes];
uint8_t ConsoleAttribute = 0x07;
int ConsoleCursorColumn = 1;
int ConsoleCursorRow = 1;
uint8_t DisplayVideoMode = 3;
int ConsoleFocusColumn = 1;
int ConsoleFocusRow = 1;

namespace {

uint16_t ConsoleCursorShape = 0x0607;  // set by BiosSetCursorShape, read by CursorHidden and BiosGetCursorShape

}  // namespace

void BlankScreen(uint8_t attribute) {
    // Steps by 2 because a cell is a character byte followed by its attribute byte.
    for (int i = 0; i < VideoBytes; i += 2) {
        VideoMemory[i] = ' ';
        VideoMemory[i + 1] = attribute;
    }
}

void ResetConsoleState() {
    DisplayVideoMode = 3;
    ConsoleAttribute = 0x07;
    ConsoleCursorColumn = ConsoleCursorRow = 1;
    ConsoleFocusColumn = ConsoleFocusRow = 1;
    ConsoleCursorShape = 0x0607;
    BlankScreen(0x07);
}

// The starting shape 0x0607 lacks the 0x2000 bit, so the cursor begins visible.
bool CursorHidden() { return (ConsoleCursorShape & HiddenCursor) != 0; }

uint8_t BiosVideoMode() { return DisplayVideoMode; }

// Always "in retrace": bits 0 and 3 of the status port, so a snow-free copy never waits.
uint8_t PortIn(uint16_t) { return 0x09; }

void SetTextBackground(int colour) {
    // Keeps the foreground bits and wraps the colour to 0..7, leaving bit 7 clear: 0x07 with
    // colour 1 or 9 gives 0x17.
    ConsoleAttribute = uint8_t((ConsoleAttribute & 0x0F) | ((colour & 7) << 4));
}

void ClearScreen() {
    BlankScreen(ConsoleAttribute);
    ConsoleCursorColumn = 1;
    ConsoleCursorRow = 1;
    ConsoleFocusColumn = 1;
    ConsoleFocusRow = 1;
}

int CursorColumn() { return ConsoleCursorColumn; }
int CursorRow() { return ConsoleCursorRow; }

void MoveCursor(int column, int row) {
    // Rejects the pair as a whole: (81, 5) changes neither column nor row.
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    ConsoleCursorColumn = column;
    ConsoleCursorRow = row;
}

void MarkFocus(int column, int row) {
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    ConsoleFocusColumn = column;
    ConsoleFocusRow = row;
}

uint16_t BiosGetCursorShape() { return ConsoleCursorShape; }
void BiosSetCursorShape(uint16_t shape) { ConsoleCursorShape = shape; }
