#pragma once
// The picture the platform driver paints and the end-to-end tests expect: the 256 glyphs on
// rows 1-8, each of the 16 foregrounds on each of the 8 backgrounds on rows 10-17, blinking
// cells on row 18, blanks in 07h elsewhere up to row 22. Rows 23-25 are the driver's own lines.
#include <cstdint>

constexpr int GlyphTopRow = 1;    // 32 codes a row, at every other column
constexpr int ColourTopRow = 10;  // background b on row 10 + b
constexpr int BlinkRow = 18;
constexpr int PatternLastRow = 22;
constexpr int InfoRow = 23;   // "MODE 3", the video-mode byte; with the argument "clock" also "DATE 2026-09-30 TIME 23:59:30"
constexpr int ToneRow = 24;   // "TONE n: m MS" after the n-th tone, m its length on the program's clock
constexpr int KeyRow = 25;    // "KEY n: codes" for the n-th key read; an extended key as "0 scan"

constexpr uint8_t PlainAttribute = 0x07;

constexpr int GlyphColumn(int code) { return 1 + 2 * (code % 32); }
constexpr int GlyphRow(int code) { return GlyphTopRow + code / 32; }

// A colour cell pair shows its attribute in hex: foreground f at columns 3f + 1 and 3f + 2.
constexpr int ColourColumn(int foreground) { return 1 + 3 * foreground; }
constexpr uint8_t ColourAttribute(int foreground, int background) { return uint8_t(background << 4 | foreground); }

// Row 18 holds 16 pairs like the colour rows, with blink set and every background and foreground met.
constexpr uint8_t BlinkAttribute(int index) { return uint8_t(0x80 | (index & 7) << 4 | (15 - index)); }

struct PatternCell {
    uint8_t character;
    uint8_t attribute;
};

constexpr char HexDigit(int value) { return "0123456789ABCDEF"[value & 15]; }

// The cell at a column and row (from 1) of rows 1 to 22.
constexpr PatternCell PatternAt(int column, int row) {
    if (row >= GlyphTopRow && row < GlyphTopRow + 8 && column <= 64 && (column - 1) % 2 == 0) {
        return {uint8_t((row - GlyphTopRow) * 32 + (column - 1) / 2), PlainAttribute};
    }
    bool colourRow = row >= ColourTopRow && row < ColourTopRow + 8;
    if ((colourRow || row == BlinkRow) && column <= 48 && (column - 1) % 3 != 2) {
        int index = (column - 1) / 3;
        uint8_t attribute = colourRow ? ColourAttribute(index, row - ColourTopRow) : BlinkAttribute(index);
        bool high = (column - 1) % 3 == 0;
        return {uint8_t(HexDigit(high ? attribute >> 4 : attribute)), attribute};
    }
    return {uint8_t(' '), PlainAttribute};
}
