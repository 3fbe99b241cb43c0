// Code page 437 and UTF-8: the table both ways for every code, and the decoders at the edges of
// what UTF-8 allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

// Two routes from each code must meet: through the table to a glyph and back, and through UTF-8 to
// the same glyph. Code 0xC9 gives U+2554, bytes e2 95 94, so count is 3 and at must end at 3.
TEST(Cp437, EveryCodeGoesToItsGlyphAndBack) {
    // Code 0 shows as a blank and so reads back as 32; every other code is its own glyph.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        char32_t glyph = Cp437ToUnicode(uint8_t(code));
        uint8_t back = 0;
        ASSERT_TRUE(UnicodeToCp437(glyph, back));
        EXPECT_EQ(back, code == 0 ? 32 : code) << std::hex << unsigned(glyph);
        char bytes[4];
        int count = Cp437ToUtf8(uint8_t(code), bytes);
        size_t at = 0;
        char32_t decoded = 0;
        ASSERT_TRUE(DecodeUtf8(bytes, size_t(count), at, decoded));
        EXPECT_EQ(at, size_t(count));
        EXPECT_EQ(decoded, glyph);
    }
}

// A round trip would still pass if two glyphs changed places in the table, so these pairs pin
// codes to fixed characters. 0xE1 is the sharp s U+00DF, not the Greek beta.
TEST(Cp437, TheGlyphsOfSomeCodesAreThePcs) {
    struct GlyphCase {
        uint8_t code;
        char32_t glyph;
    };
    const GlyphCase cases[] = {
        {0x01, 0x263A}, {0x03, 0x2665}, {0x1B, 0x2190}, {0x7F, 0x2302}, {0x82, 0x00E9},
        {0xC9, 0x2554}, {0xE1, 0x00DF}, {0xEA, 0x03A9}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    // int() shows the code as a number in the failure message; a uint8_t would print as a
    // character.
    for (const GlyphCase& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, ControlsAndAsciiAreThemselvesAndOthersMayBeMissing) {
    uint8_t code = 0;
    // The way back is not one to one: code 3 is reached from the control character U+0003 here and
    // from its glyph U+2665 in the round trip above.
    EXPECT_TRUE(UnicodeToCp437(U'\x03', code));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(UnicodeToCp437(U'A', code));
    EXPECT_EQ(code, 'A');
    EXPECT_FALSE(UnicodeToCp437(0x20AC, code)) << "the euro sign";
    EXPECT_FALSE(UnicodeToCp437(0x00C0, code)) << "A grave";
}

// The bytes are a std::string because U+0000 encodes as one zero byte, which a plain C string
// would take for its end.
struct BoundaryCase {
    char32_t character;
    std::string bytes;
};

// The first and last character of each length.
const BoundaryCase Boundaries[] = {
    {0x0000, std::string(1, '\0')},
    {0x007F, "\x7f"},
    {0x0080, "\xc2\x80"},
    {0x07FF, "\xdf\xbf"},
    {0x0800, "\xe0\xa0\x80"},
    {0xD7FF, "\xed\x9f\xbf"},
    {0xE000, "\xee\x80\x80"},
    {0xFFFF, "\xef\xbf\xbf"},
    {0x10000, "\xf0\x90\x80\x80"},
    {0x10FFFF, "\xf4\x8f\xbf\xbf"},
};

TEST(Utf8, EncodesAndDecodesTheEdgesOfEachLength) {
    for (const BoundaryCase& c : Boundaries) {
        SCOPED_TRACE(unsigned(c.character));
        char bytes[4];
        int count = EncodeUtf8(c.character, bytes);
        EXPECT_EQ(std::string(bytes, size_t(count)), c.bytes);
        size_t at = 0;
        // Starts as a value that is no character, so the U+0000 case cannot pass on a variable
        // left untouched.
        char32_t decoded = 0xFFFFFFFF;
        ASSERT_TRUE(DecodeUtf8(c.bytes.data(), c.bytes.size(), at, decoded));
        EXPECT_EQ(decoded, c.character);
        EXPECT_EQ(at, c.bytes.size());
    }
}

TEST(Utf8, AWholeTextDecoderRefusesWhatIsNotACharacter) {
    // Worked out by the bit pattern alone, e0 9f bf would give U+07FF, which two bytes already
    // hold, and f4 90 80 80 would give 0x110000, one past the last character.
    const char* refused[] = {
        "\x80",              // a continuation alone
        "\xc0\xaf",          // overlong
        "\xe0\x9f\xbf",      // overlong, just under U+0800
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xf5\x80\x80\x80",  // never a start byte
        "\xe2\x95",          // cut short by the end
        "\xe2\x95z",         // cut short by a letter
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        std::string bytes(text);
        size_t at = 0;
        char32_t character = 0;
        EXPECT_FALSE(DecodeUtf8(bytes.data(), bytes.size(), at, character));
        // This holds for the cut-short cases too: e2 95 fits so far, but at must still be 0, not
        // 2.
        EXPECT_EQ(at, 0u) << "the place is left where the fault is";
    }
}

struct Utf8Case {
    const char* name;
    const char* bytes;
    std::vector<char32_t> characters;
};

// Every case ends in a plain letter where a fault could swallow it.
const Utf8Case Utf8Cases[] = {
    {"ASCII", "az", {'a', 'z'}},
    {"two bytes", "\xc3\xa9z", {0xE9, 'z'}},
    {"three bytes", "\xe2\x95\x94z", {0x2554, 'z'}},
    {"four bytes", "\xf0\x9f\x98\x80z", {0x1F600, 'z'}},
    {"the largest of each length", "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", {0x7FF, 0xFFFF, 0x10FFFF}},
    {"a continuation without a start", "\x80\xbfz", {'z'}},
    {"bytes that are never UTF-8", "\xc0\xc1\xf5\xfez", {'z'}},
    {"a Latin-1 letter", "\xe9z", {'z'}},
    {"cut short by a letter", "\xe2\x95z", {'z'}},
    {"cut short by another character", "\xe2\xc3\xa9z", {0xE9, 'z'}},
    {"cut short, and its rest comes after the letter", "\xe2\x95z\x94z", {'z', 'z'}},
    {"cut short by a byte that is never UTF-8", "\xe2\xff\x95\x94z", {'z'}},
    {"an overlong slash", "\xe0\x80\xafz", {'z'}},
    {"an overlong Ctrl-C, which must not break", "\xf0\x80\x80\x83z", {'z'}},
    {"a surrogate", "\xed\xa0\x80z", {'z'}},
    {"past U+10FFFF", "\xf4\x90\x80\x80z", {'z'}},
};

// TakeUtf8Byte keeps a started character in input and returns true on the byte that completes one.
// A byte that cuts a character short must still count for itself: in e2 c3 a9 z, c3 drops the e2
// and starts its own character, a9 completes U+00E9, and z follows.
TEST(Utf8, BytesMakeCharactersAndBadBytesCostOnlyThemselves) {
    for (const Utf8Case& c : Utf8Cases) {
        SCOPED_TRACE(c.name);
        Utf8Input input{};
        std::vector<char32_t> got;
        for (const char* at = c.bytes; *at != 0; ++at) {
            char32_t character = 0;
            if (TakeUtf8Byte(input, uint8_t(*at), character)) got.push_back(character);
        }
        EXPECT_EQ(got, c.characters);
    }
}

TEST(Utf8, ForgettingDropsACharacterCutShort) {
    Utf8Input input{};
    char32_t character = 0;
    EXPECT_FALSE(TakeUtf8Byte(input, 0xC3, character));
    ForgetUtf8Input(input);
    // Had c3 been kept, a9 would complete it to U+00E9 and return true.
    EXPECT_FALSE(TakeUtf8Byte(input, 0xA9, character)) << "a continuation without its start";
    EXPECT_TRUE(TakeUtf8Byte(input, 'z', character));
    EXPECT_EQ(character, U'z');
}

}  // namespace
