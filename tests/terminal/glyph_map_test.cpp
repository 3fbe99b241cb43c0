// The ASCII and line-drawing stand-ins for code page 437 where the locale cannot show Unicode.
#include <gtest/gtest.h>

#include <cstring>

#include "terminal/glyph_map.h"

namespace {

struct GlyphCase {
    uint8_t code;
    char character;
    bool alternateSet;
};

constexpr GlyphCase GlyphCases[] = {
    {'A', 'A', false},
    {'~', '~', false},
    {0x00, ' ', false},
    {0xFF, ' ', false},
    {0xC9, 'l', true},  // double top-left corner
    {0xCD, 'q', true},  // double horizontal
    {0xBB, 'k', true},  // double top-right corner
    {0xBA, 'x', true},  // double vertical
    {0xC8, 'm', true},  // double bottom-left corner
    {0xBC, 'j', true},  // double bottom-right corner
    {0xDA, 'l', true},  // single top-left corner
    {0xC5, 'n', true},  // single cross
    {0xB1, 'a', true},  // medium shade
    {0xDB, '0', true},  // full block
    {0xF8, 'f', true},  // degree
    {0x82, 'e', false},  // e acute
    {0x99, 'O', false},  // O diaeresis
    {0x10, '>', false},  // right-pointing triangle
    {0x01, '?', false},  // smiling face: no stand-in
    {0x7F, '?', false},  // house
};

TEST(GlyphMap, CodesGetTheirStandIns) {
    for (const GlyphCase& c : GlyphCases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(c.code));
        FallbackGlyph glyph = FallbackGlyphOf(c.code);
        EXPECT_EQ(glyph.character, c.character);
        EXPECT_EQ(glyph.alternateSet, c.alternateSet);
    }
}

// Every stand-in must be something an ASCII terminal can draw: a printable character, and in
// the alternate set only the letters the VT100 line-drawing set defines.
TEST(GlyphMap, EveryStandInIsPrintableAscii) {
    const char* vt100Set = "`afgjklmnopqrstuvwxyz{|}~0";
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        FallbackGlyph glyph = FallbackGlyphOf(uint8_t(code));
        EXPECT_GE(glyph.character, ' ');
        EXPECT_LE(glyph.character, '~');
        if (glyph.alternateSet) {
            EXPECT_NE(std::strchr(vt100Set, glyph.character), nullptr);
        }
    }
}

}  // namespace
