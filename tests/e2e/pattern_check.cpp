// The driver's picture against the terminal: see pattern_check.h.
#include "pattern_check.h"

#include <cstdint>
#include <cstdio>

#include "driver_pattern.h"
#include "platform/console.h"
#include "text/cp437.h"

namespace {

// What a cell of the given attribute shows; `character` is the code page 437 code painted.
struct ExpectedCell {
    char32_t glyph;
    int attribute;  // PC attribute as read back; -1 where only the flags matter (monochrome)
    bool bold, blink, reverse, underline;
};

ExpectedCell Expect(uint8_t character, uint8_t attribute, Look look) {
    char32_t glyph = Cp437ToUnicode(character);
    bool blink = (attribute & 0x80) != 0;
    switch (look) {
        case Look::SixteenColours: return {glyph, attribute, false, blink, false, false};
        case Look::EightColours: return {glyph, attribute, (attribute & 0x08) != 0, blink, false, false};
        case Look::Monochrome: break;
    }
    // The monochrome adapter's own table: 00h (with intensity or blink) shows nothing, 70h is
    // reverse, foreground 1 on black is underlined, bit 3 is intensity, bit 7 blink.
    int foreground = attribute & 0x07;
    int background = (attribute >> 4) & 0x07;
    if (foreground == 0 && background == 0) return {U' ', -1, false, false, false, false};
    bool bold = (attribute & 0x08) != 0;
    return {glyph, -1, bold, blink, foreground == 0 && background == 7, foreground == 1 && background == 0};
}

// Printable ASCII, or one of the VT100 line-drawing glyphs as the terminal shows them.
bool IsStandIn(char32_t c) {
    static const std::u32string lineDrawing = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥⩽⩾π≠£·";
    return (c >= 0x20 && c < 0x7F) || lineDrawing.find(c) != std::u32string::npos;
}

std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return value < 0 ? "none" : text;
}

}  // namespace

std::string PatternDifferences(const PtyTerminal& terminal, Look look, bool unicode, int left, int top) {
    std::string differences;
    int count = 0;
    for (int row = 1; row <= PatternLastRow; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            PatternCell painted = PatternAt(column, row);
            ExpectedCell expected = Expect(painted.character, painted.attribute, look);
            PtyCell shown = terminal.Cell(left - 1 + column, top - 1 + row);
            char32_t glyph = shown.character == 0 ? U' ' : shown.character;
            bool glyphRight = glyph == expected.glyph;
            if (!unicode) {
                bool ascii = painted.character >= 0x20 && painted.character < 0x7F;
                glyphRight = ascii ? glyph == expected.glyph : IsStandIn(glyph);
            }
            int attribute = terminal.PcAttribute(left - 1 + column, top - 1 + row, look == Look::EightColours);
            bool coloursRight = look == Look::Monochrome ? shown.foreground == -1 && shown.background == -1
                                                         : attribute == expected.attribute;
            bool flagsRight = shown.bold == expected.bold && shown.blink == expected.blink &&
                              shown.reverse == expected.reverse && shown.underline == expected.underline;
            if (glyphRight && coloursRight && flagsRight) continue;
            if (++count > 8) continue;
            differences += '(' + std::to_string(column) + ", " + std::to_string(row) + ") code " +
                           Hex(painted.character) + " attribute " + Hex(painted.attribute) + ": shows U+" +
                           Hex(int(glyph >> 8)) + Hex(int(glyph)) + " fg " + std::to_string(shown.foreground) +
                           " bg " + std::to_string(shown.background) + (shown.bold ? " bold" : "") +
                           (shown.blink ? " blink" : "") + (shown.reverse ? " reverse" : "") +
                           (shown.underline ? " underline" : "") + " (as attribute " + Hex(attribute) + ")\n";
        }
    }
    if (count > 8) differences += "... " + std::to_string(count) + " cells differ in all\n";
    return differences;
}

