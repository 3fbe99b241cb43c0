/*
 * Converts UTF-8 to code page 437 and back. On the way in, each decoded character either becomes
 * one byte or is put into words in the fault, so one pass gathers the missing characters, while
 * malformed UTF-8 ends it at once. On the way back each byte becomes the UTF-8 text of its glyph,
 * unless the caller keeps line breaks and tabs.
 */
#include "cp437_text.h"

#include <cstdio>

#include "shell/terminal/cp437.h"

namespace {

struct Suggestion {
    char32_t character;
    const char* instead;
};

// What a word processor or spreadsheet puts in by itself, and the plain character to type instead.
constexpr Suggestion Suggestions[] = {
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2026, "..."},
};

// Decodes one UTF-8 sequence at `at`; false for a malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& text, size_t& at, char32_t& character) {
    auto byte = [&](size_t i) { return uint8_t(text[i]); };
    uint8_t first = byte(at);
    int extra = 0;
    char32_t minimum = 0;
    if (first < 0x80) {
        character = first;
        at += 1;
        return true;
    } else if ((first & 0xE0) == 0xC0) {
        extra = 1, character = first & 0x1F, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2, character = first & 0x0F, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3, character = first & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text fails before its absent bytes are read: E2 82
    // alone has size 2, and 0 + 2 >= 2.
    if (at + size_t(extra) >= text.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return false;
        // Each following byte adds six bits: for E2 82 AC, 2 becomes 0x82, then 0x20AC.
        character = (character << 6) | (byte(at + i) & 0x3F);
    }
    // The minimum refuses spellings longer than needed: C0 80 comes to 0, below 0x80.
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return false;
    at += size_t(extra) + 1;
    return true;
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
    for (const Suggestion& s : Suggestions) {
        if (s.character == c) note += std::string("; type ") + s.instead + " instead";
    }
    return "\"" + Utf8Text(c) + "\" (" + note + ")";
}

}  // namespace

// On false, cp437 holds only the characters converted so far, with gaps where some were missing;
// the missing list may be filled beside notUtf8 when the bad bytes come later.
bool Utf8ToCp437(const std::string& utf8, std::string& cp437, TextFault& fault) {
    fault = TextFault{};
    cp437.clear();
    std::u32string seen;  // each missing character is named once
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        if (!DecodeUtf8(utf8, at, character)) {
            fault.notUtf8 = true;
            return false;
        }
        uint8_t code = 0;
        if (UnicodeToCp437(character, code)) {
            cp437 += char(code);
        } else if (seen.find(character) == std::u32string::npos) {
            seen += character;
            fault.missing.push_back(NameCharacter(character));
        }
    }
    return fault.missing.empty();
}

std::string Cp437ToText(const uint8_t* bytes, int count, bool lineBreaks) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        uint8_t code = bytes[i];
        // Without lineBreaks these codes go through the glyph table like the others.
        if (lineBreaks && (code == 9 || code == 10 || code == 13)) {
            out += char(code);
            continue;
        }
        char glyph[4];
        out.append(glyph, size_t(Cp437ToUtf8(code, glyph)));
    }
    return out;
}
