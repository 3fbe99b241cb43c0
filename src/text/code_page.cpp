/*
 * Reads a code page number from a file's text, checks it against the listed pages, and turns a
 * listed page into a table by passing its 256 bytes one at a time through iconv.
 * BuildCodePageTable fills characters, defined flags and scripts together; UnicodeToCodePage and
 * CodePageToUtf8 then work from that table alone, without iconv. Neither looks at the table's
 * number, so the caller must have built the table first.
 */
#include "text/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

constexpr char32_t NoCharacter = 0xFFFD;

// One byte through iconv into UTF-32; false when the page gives the byte no character.
bool ConvertCode(iconv_t converter, uint8_t code, char32_t& character) {
    char in[1] = {char(code)};
    unsigned char out[4] = {};
    char* inAt = in;
    char* outAt = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // no state carried from the last byte
    // One UTF-32 character fills all four bytes, so outLeft must come down to 0; a byte that iconv
    // accepts without giving a whole character counts as undefined.
    if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == size_t(-1) || outLeft != 0) return false;
    // The bytes are joined high byte first, whatever the machine's own order: 00 00 03 B1 gives
    // U+03B1.
    character = char32_t(out[0]) << 24 | char32_t(out[1]) << 16 | char32_t(out[2]) << 8 | char32_t(out[3]);
    return true;
}

// The alphabet of a letter, from the Unicode blocks; C.UTF-8 says what is a letter. Without
// that locale only ASCII counts, and the name field then takes what code page 437 takes.
LetterScript ScriptOf(char32_t character, locale_t unicode) {
    bool asciiLetter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
    if (asciiLetter) return LetterScript::Latin;
    if (character < 0x80 || unicode == locale_t(0) || !iswalpha_l(wint_t(character), unicode)) return LetterScript::None;
    if (character < 0x250) return LetterScript::Latin;
    if (character >= 0x370 && character < 0x400) return LetterScript::Greek;
    if (character >= 0x400 && character < 0x530) return LetterScript::Cyrillic;
    return LetterScript::Other;
}

}  // namespace

const CodePageName* FindCodePage(int number) {
    for (const CodePageName& page : ListedCodePages) {
        if (page.number == number) return &page;
    }
    return nullptr;
}

bool ParseCodePageText(const char* text, int length, int& number) {
    int at = 0;
    auto blank = [&](int i) { return text[i] == ' ' || text[i] == '\t'; };
    while (at < length && blank(at)) ++at;
    long value = 0;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        // Five digits keep the value at 99999 or less, so it fits the int it ends in. Leading
        // zeros count too: "00437" gives 437, but "000437" is refused.
        if (++digits > 5) return false;
        value = value * 10 + (text[at++] - '0');
    }
    if (digits == 0) return false;
    while (at < length && blank(at)) ++at;
    if (at < length && text[at] == '\r') ++at;
    if (at < length && text[at] == '\n') ++at;
    // Anything left over refuses the text, a blank after the line end or a second line included,
    // and number keeps its old value.
    if (at != length) return false;
    number = int(value);
    return true;
}

CodePageFileText ClassifyCodePageFile(const char* text, size_t length, int& number) {
    // The length is tested first, so the cast to int never meets a value above CodePageFileRoom.
    if (length > size_t(CodePageFileRoom) || !ParseCodePageText(text, int(length), number))
        return CodePageFileText::NoNumber;
    return FindCodePage(number) != nullptr ? CodePageFileText::Listed : CodePageFileText::NotListed;
}

bool BuildCodePageTable(int number, CodePageTable& table) {
    // The number stays 0 until all 256 entries are filled, so a failed build leaves the table
    // marked as not built.
    table.number = 0;
    const CodePageName* page = FindCodePage(number);
    if (page == nullptr) return false;
    iconv_t converter = iconv_open("UTF-32BE", page->iconvName);
    if (converter == iconv_t(-1)) return false;
    locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    for (int code = 0; code < 256; ++code) {
        char32_t character = NoCharacter;
        bool defined = ConvertCode(converter, uint8_t(code), character);
        // The screen's convention, not the page's: controls show as the PC draws them.
        if (defined && (character < 0x20 || character == 0x7F)) character = Cp437ToUnicode(uint8_t(code));
        if (!defined) character = NoCharacter;
        table.characters[code] = character;
        table.defined[code] = defined;
        table.scripts[code] = defined ? ScriptOf(character, unicode) : LetterScript::None;
    }
    if (unicode != locale_t(0)) freelocale(unicode);
    iconv_close(converter);
    table.number = number;
    return true;
}

bool UnicodeToCodePage(const CodePageTable& page, char32_t character, uint8_t& code) {
    if (character < 128) {
        code = uint8_t(character);
        return true;
    }
    if (character == NoCharacter) return false;
    for (int c = 128; c < 256; ++c) {
        if (page.characters[c] == character && page.defined[c]) {
            code = uint8_t(c);
            return true;
        }
    }
    // Reached by glyphs the upper half lacks: ☺, which the table holds for code 1, comes back as
    // 1.
    for (int c = 1; c < 128; ++c) {
        if (page.characters[c] == character) {
            code = uint8_t(c);
            return true;
        }
    }
    return false;
}

int CodePageToUtf8(const CodePageTable& page, uint8_t code, char* out) {
    return EncodeUtf8(page.characters[code], out);
}
