// What the terminal's key reader returns, turned into the PC's key bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_map.h"
#include "terminal/ncurses_wide.h"
#include "text/class_code_page.h"

namespace {

// The value is an ncurses key code when functionKey is true and a Unicode code point when it is
// false. An empty bytes list means the key must give nothing at all.
struct KeyCase {
    const char* name;
    bool functionKey;
    uint32_t value;
    std::vector<int> bytes;
};

// An extended key is two bytes, 0 and then its scan code, so Up is {0, 0x48}; any other key that
// is kept is one byte. Characters whose page code falls among the controls are expected to give
// nothing: the heart is code 3 in code page 437 and would otherwise arrive as Ctrl-C.
const KeyCase KeyCases[] = {
    {"Up", true, KEY_UP, {0, 0x48}},
    {"Down", true, KEY_DOWN, {0, 0x50}},
    {"Left", true, KEY_LEFT, {0, 0x4B}},
    {"Right", true, KEY_RIGHT, {0, 0x4D}},
    {"Delete", true, KEY_DC, {0, 0x53}},
    {"Home", true, KEY_HOME, {0, 0x47}},
    {"End", true, KEY_END, {0, 0x4F}},
    {"PgUp", true, KEY_PPAGE, {0, 0x49}},
    {"PgDn", true, KEY_NPAGE, {0, 0x51}},
    {"Ins", true, KEY_IC, {0, 0x52}},
    {"F1", true, uint32_t(KEY_F(1)), {0, 0x3B}},
    {"F5", true, uint32_t(KEY_F(5)), {0, 0x3F}},
    {"F10", true, uint32_t(KEY_F(10)), {0, 0x44}},
    {"Shift-Tab", true, KEY_BTAB, {0, 0x0F}},
    {"Find as Home", true, KEY_FIND, {0, 0x47}},
    {"terminal's Backspace", true, KEY_BACKSPACE, {8}},
    {"keypad Enter", true, KEY_ENTER, {13}},
    {"Backspace as 127", false, 127, {8}},
    {"Backspace as ^H", false, 8, {8}},
    {"Enter", false, 13, {13}},
    {"Esc", false, 27, {27}},
    {"Ctrl-C", false, 3, {3}},
    {"Ctrl-S", false, 19, {19}},
    {"Tab", false, 9, {9}},
    {"letter", false, 'a', {'a'}},
    {"grave accent", false, '`', {'`'}},
    {"e acute", false, 0xE9, {0x82}},
    {"one half", false, 0xBD, {0xAB}},
    {"box line", false, 0x2550, {0xCD}},
    {"no-break space", false, 0xA0, {0xFF}},
    {"euro sign, not in code page 437", false, 0x20AC, {}},
    {"C1 control", false, 0x85, {}},
    {"heart, whose code is Ctrl-C's", false, 0x2665, {}},
    {"left arrow glyph, whose code is Esc's", false, 0x2190, {}},
    {"eighth note, whose code is Enter's", false, 0x266A, {}},
    {"inverse bullet, whose code is Backspace's", false, 0x25D8, {}},
    {"section sign, code 21", false, 0xA7, {}},
    {"smiley, code 1", false, 0x263A, {}},
    {"house, whose code is 127", false, 0x2302, {}},
    {"black square, code 254, stays", false, 0x25A0, {0xFE}},
    {"NUL, which would read as an extended key", false, 0, {}},
    {"resize event", true, KEY_RESIZE, {}},
    {"F11, which the PC keyboard had not", true, uint32_t(KEY_F(11)), {}},
    {"mouse event", true, KEY_MOUSE, {}},
};

TEST(KeyMap, TerminalKeysGiveThePcBytes) {
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        // Filled with a value that no case expects, so a count that claims more bytes than were
        // written shows up as 0xEE in the comparison.
        uint8_t bytes[2] = {0xEE, 0xEE};
        int count = PcKeyBytes(c.functionKey, c.value, bytes);
        // A count below zero is taken as zero, since it would make an invalid range for the
        // vector. Comparing vectors checks the count and the bytes at once.
        std::vector<int> got(bytes, bytes + (count > 0 ? count : 0));
        EXPECT_EQ(got, c.bytes);
    }
}

// In a class of another code page a typed character is that page's code, where it has one.
TEST(KeyMap, CharactersAreTheCodesOfTheClasssPage) {
    struct PageKey {
        int page;
        char32_t character;
        std::vector<int> bytes;
    };
    // The same character can differ by page: U'Ж' is 0x86 in page 866 and has no code in 852, so
    // there it gives nothing. The heart gives nothing in 866 either, as its only code there is a
    // control's.
    const PageKey cases[] = {
        {866, U'Ж', {0x86}},  {866, U'я', {0xEF}}, {866, U'ё', {0xF1}}, {866, U'═', {0xCD}},
        {866, U'é', {}},      {866, U'a', {'a'}},   {866, U'♥', {}},    {852, U'ł', {0x88}},
        {852, U'Ż', {0xBD}},  {852, U'Ж', {}},      {737, U'Ω', {0x97}}, {1125, U'Ґ', {0xF2}},
    };
    for (const PageKey& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " U+" + std::to_string(unsigned(c.character)));
        // PcKeyBytes takes no page argument; it reads the global ClassCodePage, so the table must
        // be built before the call. A failed build ends the test, as the key would then be looked
        // up in the wrong page.
        ASSERT_TRUE(BuildCodePageTable(c.page, ClassCodePage));
        uint8_t bytes[2] = {0xEE, 0xEE};
        int count = PcKeyBytes(false, c.character, bytes);
        EXPECT_EQ(std::vector<int>(bytes, bytes + (count > 0 ? count : 0)), c.bytes);
    }
    // An empty table stands for code page 437, which the other key tests count on when they run in
    // the same process.
    ClassCodePage = CodePageTable{};
}

// A function key's code must not be taken for a character of the same number, nor the reverse.
TEST(KeyMap, FunctionKeyCodesAndCharactersAreKeptApart) {
    uint8_t bytes[2];
    EXPECT_EQ(PcKeyBytes(false, KEY_UP, bytes), 0);  // U+0103 has no code page 437 code
    // 97 is the letter a as a character, but as a function key code it names no key of the PC.
    EXPECT_EQ(PcKeyBytes(true, 'a', bytes), 0);
}

}  // namespace
