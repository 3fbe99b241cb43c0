/*
 * Walks the text one character at a time through DecodeUtf8, copying well-formed characters byte
 * for byte and escaping the rest, so the result can outgrow the input.
 */
#include "text/printable_text.h"

#include <cstdio>

#include "text/utf8.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void AppendEscape(std::string& out, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", value);
    out += escape;
}

}  // namespace

std::string Printable(const std::string& text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t start = at;
        char32_t character = 0;
        if (!DecodeUtf8(text.data(), text.size(), at, character)) {
            // Only this one byte is given up and decoding resumes at the next, so E2h before "A"
            // gives "\xe2A".
            AppendEscape(out, uint8_t(text[at]));
            ++at;
            continue;
        }
        if (IsControl(character) && !(keepLineFeeds && character == '\n')) {
            AppendEscape(out, unsigned(character));
            continue;
        }
        out.append(text, start, at - start);
    }
    return out;
}
