// The class's code pages: every listed page's 256 codes against the C library's iconv both ways,
// the frames the program draws at box-drawing characters in each, the code page file's text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "screen/box_window.h"
#include "text/class_code_page.h"
#include "text/code_page.h"
#include "text/cp437.h"

namespace {

// One conversion through iconv, for the test's own look at the page.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
    // iconv_open takes the target first and the source second, the order this function keeps in
    // its own parameters.
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1)) return false;
    // Ample for the single characters converted here, which take at most four bytes in either
    // direction.
    char buffer[16];
    char* inAt = const_cast<char*>(in.data());
    char* outAt = buffer;
    size_t inLeft = in.size(), outLeft = sizeof buffer;
    // Counts as converted only when iconv reports no error and has used up the input. A code the
    // page leaves empty makes iconv fail, which is how the tests learn that it is undefined.
    bool converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(converter);
    out.assign(buffer, size_t(outAt - buffer));
    return converted;
}

// The four bytes of UTF-32BE, highest first: U+0416 gives 00 00 04 16. Naming the byte order in
// the encoding keeps iconv from putting a byte order mark in front.
std::string Utf32(char32_t c) {
    return {char(c >> 24), char(c >> 16 & 0xFF), char(c >> 8 & 0xFF), char(c & 0xFF)};
}

class EveryListedPage : public testing::TestWithParam<CodePageName> {};

// For each code the table is held against iconv in both directions, then the character is typed
// back through UnicodeToCodePage. iconv is asked directly through the helper above, so the
// expected values do not come from the table under test.
TEST_P(EveryListedPage, EveryCodeRoundTripsThroughTheTableAndIconv) {
    const CodePageName& name = GetParam();
    CodePageTable page{};
    ASSERT_TRUE(BuildCodePageTable(name.number, page)) << name.iconvName;
    EXPECT_EQ(page.number, name.number);
    int defined = 0;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        std::string utf32;
        bool iconvDefines = Iconv("UTF-32BE", name.iconvName, std::string(1, char(code)), utf32);
        // Checked both ways: the table may neither miss a code that iconv knows nor claim one that
        // it does not. The test stops on a difference, as the checks below depend on it.
        ASSERT_EQ(page.defined[code], iconvDefines);
        if (!iconvDefines) {
            // 857 and 869 leave a few codes empty: they show as the replacement character and
            // no character types them.
            EXPECT_EQ(page.characters[code], char32_t(0xFFFD));
            continue;
        }
        ++defined;
        char32_t character = page.characters[code];
        if (code < 32 || code == 127) {
            // Controls in iconv, the PC's glyphs on the screen in every page.
            EXPECT_EQ(character, Cp437ToUnicode(uint8_t(code)));
        } else {
            EXPECT_EQ(Utf32(character), utf32) << std::hex << unsigned(character);
            std::string back;
            ASSERT_TRUE(Iconv(name.iconvName, "UTF-32BE", Utf32(character), back));
            EXPECT_EQ(back, std::string(1, char(code)));
        }
        // A glyph of 0-31 that the page also holds above 127 (§ in 850, 863, 869) types as the
        // page's own character; every other code is its character's one code.
        uint8_t typed = 0;
        ASSERT_TRUE(UnicodeToCodePage(page, character, typed)) << std::hex << unsigned(character);
        // Code 0 is shown as a blank, so its character types as the ordinary blank, 32.
        if (code == 0) {
            EXPECT_EQ(typed, 32);
        } else if (code < 32 && typed >= 128) {
            // Page 850 has § as the glyph of code 21 and again at F5h. Typing it gives F5h, so the
            // codes differ and only the characters can be compared.
            EXPECT_EQ(page.characters[typed], character);
        } else {
            EXPECT_EQ(typed, code);
        }
        // Four bytes are the longest UTF-8 form of a character.
        char utf8[4];
        EXPECT_GT(CodePageToUtf8(page, uint8_t(code), utf8), 0);
    }
    // Guards against a table and an iconv that agree on defining almost nothing: at most 9 of the
    // 256 codes may be empty.
    EXPECT_GE(defined, 247);
}

TEST_P(EveryListedPage, TheProgramsOwnTextsShowAsInCodePage437) {
    CodePageTable page{};
    ASSERT_TRUE(BuildCodePageTable(GetParam().number, page));
    // The program's messages, menus and ratings are ASCII, its frames these codes.
    for (int code = 32; code < 127; ++code) EXPECT_EQ(page.characters[code], char32_t(code)) << code;
    // Code pages may replace some line-drawing codes of 437 with letters, so a frame code that is
    // such a letter in a listed page fails here. A new frame character in the program has to be
    // added to this list to be checked.
    const uint8_t frames[] = {FrameTopLeft,  FrameTopRight,  FrameBottomLeft, FrameBottomRight, FrameHorizontal,
                              FrameVertical, FrameTeeDown, FrameTeeRight,   FrameCross};
    for (uint8_t code : frames) {
        char32_t character = page.characters[code];
        // 2500h to 257Fh is Unicode's box-drawing block.
        EXPECT_TRUE(character >= 0x2500 && character <= 0x257F) << int(code) << " is not box drawing";
        EXPECT_EQ(character, Cp437ToUnicode(code)) << int(code);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryListedPage, testing::ValuesIn(ListedCodePages),
                         [](const testing::TestParamInfo<CodePageName>& info) {
                             // Names each run after its page, such as CP866. GoogleTest needs
                             // these names to be unique, so a page number may be listed only once.
                             return "CP" + std::to_string(info.param.number);
                         });

TEST(CodePages, Page437FromIconvIsTheScreensOwnTable) {
    CodePageTable page{};
    ASSERT_TRUE(BuildCodePageTable(437, page));
    for (int code = 0; code < 256; ++code) EXPECT_EQ(page.characters[code], Cp437ToUnicode(uint8_t(code))) << code;
}

TEST(CodePages, LettersKnowTheirAlphabet) {
    struct LetterCase {
        int page;
        char32_t character;
        LetterScript script;
    };
    // The last row holds characters beyond ASCII that are no letters of an alphabet: a frame
    // corner, the numero sign and the pilcrow must give None.
    const LetterCase cases[] = {
        {866, U'Ж', LetterScript::Cyrillic}, {866, U'я', LetterScript::Cyrillic}, {866, U'Ё', LetterScript::Cyrillic},
        {1125, U'Ґ', LetterScript::Cyrillic}, {737, U'Ω', LetterScript::Greek},  {737, U'ά', LetterScript::Greek},
        {852, U'Ł', LetterScript::Latin},    {852, U'ż', LetterScript::Latin},   {850, U'é', LetterScript::Latin},
        {866, U'╔', LetterScript::None},     {866, U'№', LetterScript::None},    {850, U'¶', LetterScript::None},
    };
    for (const LetterCase& c : cases) {
        CodePageTable page{};
        ASSERT_TRUE(BuildCodePageTable(c.page, page));
        uint8_t code = 0;
        // The scripts are stored by code and not by character, so the character is first turned
        // into its code in that page.
        ASSERT_TRUE(UnicodeToCodePage(page, c.character, code)) << c.page << " " << unsigned(c.character);
        EXPECT_EQ(page.scripts[code], c.script) << c.page << " " << unsigned(c.character);
    }
}

TEST(CodePages, ACharacterOfTheUpperHalfWinsOverAControlsGlyph) {
    CodePageTable page{};
    ASSERT_TRUE(BuildCodePageTable(850, page));
    uint8_t code = 0;
    // In page 850 the pilcrow is both the glyph of code 20 and the character at F4h; the upper one
    // must win, as code 20 is a control when typed. The smiley has no second place, so it keeps
    // code 1.
    ASSERT_TRUE(UnicodeToCodePage(page, U'¶', code));
    EXPECT_EQ(code, 0xF4);
    ASSERT_TRUE(UnicodeToCodePage(page, U'☺', code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(UnicodeToCodePage(page, U'Ж', code));
    // The replacement character fills the table's undefined codes, so a plain search would find it
    // there; it must not be taken for one of them.
    EXPECT_FALSE(UnicodeToCodePage(page, 0xFFFD, code));
}

TEST(CodePages, OnlyListedPagesAreBuilt) {
    CodePageTable page{};
    EXPECT_FALSE(BuildCodePageTable(1251, page)) << "a Windows page, not a DOS one";
    // A refused page leaves the table as it was, still with number 0.
    EXPECT_EQ(page.number, 0);
    EXPECT_FALSE(BuildCodePageTable(0, page));
    EXPECT_EQ(FindCodePage(1251), nullptr);
    ASSERT_NE(FindCodePage(866), nullptr);
    EXPECT_STREQ(FindCodePage(866)->iconvName, "CP866");
}

TEST(CodePageFile, HoldsOneNumber) {
    struct FileCase {
        std::string text;
        bool parsed;
        int number;
    };
    // Blanks and tabs around the number and one line end are accepted, and so is a leading zero.
    // The parser does not ask whether the page is listed, so 9999 parses; BuildCodePageTable is
    // what refuses it. Signs, letters, a second line and seven digits are refused. The last text
    // is built with its length, 4, so that the zero byte and the 6 after it reach the parser.
    const FileCase cases[] = {
        {"866", true, 866},   {"866\n", true, 866},   {"  852 \r\n", true, 852}, {"\t1125\t", true, 1125},
        {"0437\n", true, 437}, {"9999\n", true, 9999}, {"", false, 0},          {"\n", false, 0},
        {"866\n\n", false, 0}, {"866 852", false, 0},  {"+866", false, 0},      {"-866", false, 0},
        {"cp866", false, 0},   {"866x", false, 0},     {"1234567", false, 0},   {std::string("86\0" "6", 4), false, 0},
    };
    for (const FileCase& c : cases) {
        int number = -1;
        EXPECT_EQ(ParseCodePageText(c.text.data(), int(c.text.size()), number), c.parsed) << '"' << c.text << '"';
        if (c.parsed) {
            EXPECT_EQ(number, c.number) << '"' << c.text << '"';
        }
    }
}

TEST(ClassCodePage, UnbuiltIsCodePage437AndItsNameFieldStaysAsItWas) {
    // The global table may hold a page from an earlier test, so it is emptied first.
    ClassCodePage = CodePageTable{};
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(ClassCharacter(uint8_t(code)), Cp437ToUnicode(uint8_t(code)));
        // With no page built even the Greek letters of code page 437 count as no letters.
        EXPECT_EQ(ClassLetterScriptBeyondAscii(uint8_t(code)), LetterScript::None) << code;
    }
    // Building into the global is enough to switch the class functions, which read it on each
    // call.
    ASSERT_TRUE(BuildCodePageTable(866, ClassCodePage));
    uint8_t code = 0;
    ASSERT_TRUE(ClassCodeOf(U'Ж', code));
    EXPECT_EQ(code, 0x86);
    EXPECT_EQ(ClassLetterScriptBeyondAscii(0x86), LetterScript::Cyrillic);
    EXPECT_EQ(ClassCharacter(0xC9), U'╔');
    // Leaves code page 437 in force for the tests that run after this one.
    ClassCodePage = CodePageTable{};
}

}  // namespace
