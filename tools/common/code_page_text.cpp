#include "common/code_page_text.h"

#include <cstdio>
#include <iterator>

#include "text/cp437.h"
#include "text/keyed_text.h"
#include "text/utf8.h"

namespace {

// What a word processor or spreadsheet puts in by itself, and the plain character to type instead.
constexpr KeyedText<char32_t> Suggestions[] = {
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2026, "..."},
};

// The order in which pages are offered for characters the class's page lacks: the page DOS
// used most for a language before the others that also hold its letters.
constexpr int SuggestionOrder[] = {850, 852, 866, 737, 857, 1125, 775, 855, 869, 860, 861, 863, 865, 437};

CodePageTable ToolPage;  // set by UseToolCodePage; 437 until then (number 0: not built yet)

const CodePageTable& Page() {
    if (ToolPage.number == 0) BuildCodePageTable(437, ToolPage);
    return ToolPage;
}

std::string Utf8Text(char32_t c) {
    char bytes[4];
    return std::string(bytes, size_t(EncodeUtf8(c, bytes)));
}

// "€" (U+20AC), with the plain character to use where one is known.
std::string NameCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    std::string note = code;
    if (const char* instead = TextOfKey(Suggestions, c, nullptr)) note += std::string("; type ") + instead + " instead";
    // Built up with += from a named string: `"\"" + Utf8Text(c)` gives a false -Wrestrict under
    // GCC 12 at -O3.
    std::string named = "\"";
    named += Utf8Text(c) + "\" (" + note + ")";
    return named;
}

// The listed pages, each built once, in the order of SuggestionOrder; unbuilt where iconv fails.
const CodePageTable* SuggestedPages() {
    static CodePageTable pages[std::size(SuggestionOrder)];
    static bool built = false;
    for (size_t i = 0; !built && i < std::size(SuggestionOrder); ++i) BuildCodePageTable(SuggestionOrder[i], pages[i]);
    built = true;
    return pages;
}

}  // namespace

bool UseToolCodePage(int number) {
    CodePageTable page;
    if (!BuildCodePageTable(number, page)) return false;
    ToolPage = page;
    return true;
}

const CodePageTable& ToolCodePage() { return Page(); }

int CodePageHolding(const std::u32string& characters) {
    const CodePageTable* pages = SuggestedPages();
    for (size_t i = 0; i < std::size(SuggestionOrder); ++i) {
        const CodePageTable& page = pages[i];
        if (page.number == 0 || page.number == Page().number) continue;
        // Letters make a language: curly quotes alone, which 775 happens to hold, are better
        // typed plainly than a reason to change the class's page.
        bool holdsAll = true, letter = false;
        uint8_t code = 0;
        for (char32_t c : characters) {
            holdsAll = holdsAll && UnicodeToCodePage(page, c, code) && code >= 32;
            letter = letter || (holdsAll && page.scripts[code] != LetterScript::None);
        }
        if (holdsAll && letter) return page.number;
    }
    return 0;
}

bool Utf8ToPageBytes(const std::string& utf8, std::string& bytes, TextFault& fault) {
    fault = TextFault{};
    bytes.clear();
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        if (!DecodeUtf8(utf8.data(), utf8.size(), at, character)) {
            fault.notUtf8 = true;
            return false;
        }
        uint8_t code = 0;
        if (UnicodeToCodePage(Page(), character, code)) {
            bytes += char(code);
        } else if (fault.missingCharacters.find(character) == std::u32string::npos) {
            // each missing character is named once
            fault.missingCharacters += character;
            fault.missing.push_back(NameCharacter(character));
        }
    }
    return fault.missing.empty();
}

std::string PageBytesToText(const uint8_t* bytes, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char glyph[4];
        out.append(glyph, size_t(CodePageToUtf8(Page(), bytes[i], glyph)));
    }
    return out;
}

bool IsTextCharacterOfPage(uint8_t byte) {
    if (byte >= 32 && byte < 127) return true;
    if (byte < 128 || !Page().defined[byte]) return false;
    if (Page().scripts[byte] != LetterScript::None) return true;
    // Not arrows, mathematical operators, technical signs, lines, blocks, shades, shapes and the
    // other symbols of 2190h-26FFh; the punctuation and signs a sentence holds (« » ¿ ° §) pass.
    char32_t character = Page().characters[byte];
    return character < 0x2190 || character > 0x26FF;
}

std::string FirstForeignText(const uint8_t* bytes, int count) {
    LetterScript word = LetterScript::None;
    for (int i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        char text[48];
        if (!IsTextCharacterOfPage(byte)) {
            std::snprintf(text, sizeof text, "byte %02Xh, which shows as \"", unsigned(byte));
            return text + PageBytesToText(&byte, 1) + "\", neither a letter nor punctuation";
        }
        bool asciiLetter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        LetterScript script = asciiLetter ? LetterScript::Latin : byte >= 128 ? Page().scripts[byte] : LetterScript::None;
        if (byte == ' ') word = LetterScript::None;
        if (script == LetterScript::None) continue;
        if (word != LetterScript::None && word != script) {
            int start = i;
            while (start > 0 && bytes[start - 1] != ' ') --start;
            int end = i;
            while (end < count && bytes[end] != ' ') ++end;
            return "the word \"" + PageBytesToText(bytes + start, end - start) + "\", of two alphabets";
        }
        word = script;
    }
    return "";
}
