#pragma once
// The cell writer: stores character/attribute cells into the video buffer at a position of its
// own (not the console cursor), and copies runs of cells between the screen and a buffer.
#include <cstdint>

#include "platform/counted_string.h"

// One screen cell as the video buffer holds it: character byte first, then attribute byte.
struct Cell {
    uint8_t character;
    uint8_t attribute;
};
static_assert(sizeof(Cell) == 2);

extern uint16_t VideoSegment;      // set by StartUp: B800h on colour, B000h on monochrome; read by nobody, as there is one VideoMemory
extern bool ColourAdapter;         // set by StartUp, read by PutVideoWords and CopyVideoWords
extern uint16_t ScreenOffset;      // byte offset of the next cell; moved by GotoCell and PutCell, read by PutCell and the copies
extern uint16_t CurrentAttribute;  // attribute in the high byte, 0 in the low; set by every drawer, read by PutCell

// ScreenOffset := (row - 1) * 160 + (column - 1) * 2, unchecked.
void GotoCell(int column, int row);

// Stores the character in CurrentAttribute at ScreenOffset and moves ScreenOffset one cell on.
void PutCell(uint8_t character);

// PutCell for each character of the text, first to last.
void PutChars(const uint8_t* characters, int count);
template <int N>
void PutText(const CountedString<N>& text) {
    PutChars(text.text, text.length);
}
void PutText(const char* text);  // a zero-terminated text, for the program's fixed texts

// Copy count cells from the screen at ScreenOffset into the buffer, or back; ScreenOffset stays.
void CopyFromScreen(Cell* buffer, int count);
void CopyToScreen(const Cell* buffer, int count);

// Move byteCount bytes (even, at least 2) where one side lies in the video buffer. Here there is
// no retrace to wait for, so both are plain copies; they stay apart as the two callers expect.
void PutVideoWords(const void* source, void* destination, int byteCount);
void CopyVideoWords(const void* source, void* destination, int byteCount);
