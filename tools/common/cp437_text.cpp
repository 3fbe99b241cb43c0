#include "common/cp437_text.h"

#include <cstdio>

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

}  // namespace

bool Utf8ToCp437(const std::string& utf8, std::string& cp437, TextFault& fault) {
    fault = TextFault{};
    cp437.clear();
    std::u32string seen;  // each missing character is named once
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        if (!DecodeUtf8(utf8.data(), utf8.size(), at, character)) {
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

std::string Cp437ToText(const uint8_t* bytes, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char glyph[4];
        out.append(glyph, size_t(Cp437ToUtf8(bytes[i], glyph)));
    }
    return out;
}
