/*
 * Converts between code points and UTF-8 bytes. TakeUtf8Byte holds the decoding rules and keeps a
 * half-read character in the caller's Utf8Input between calls. DecodeUtf8 drives it over a buffer
 * with a fresh state, but fails on a character cut short where TakeUtf8Byte would start afresh.
 */
#include "text/utf8.h"

namespace {

// The smallest value that needs a character of each length: anything below is overlong.
constexpr char32_t SmallestOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};

bool IsUnicodeScalar(char32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The lead byte carries the top bits, each later byte six more: 20ACh becomes E2 82 AC.
int EncodeUtf8(char32_t u, char* out) {
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = char(0xE0 | (u >> 12));
        out[1] = char(0x80 | ((u >> 6) & 0x3F));
        out[2] = char(0x80 | (u & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (u >> 18));
    out[1] = char(0x80 | ((u >> 12) & 0x3F));
    out[2] = char(0x80 | ((u >> 6) & 0x3F));
    out[3] = char(0x80 | (u & 0x3F));
    return 4;
}

bool TakeUtf8Byte(Utf8Input& input, uint8_t byte, char32_t& character) {
    if (input.missing > 0 && IsContinuation(byte)) {
        input.bits = (input.bits << 6) | (byte & 0x3F);
        if (--input.missing > 0) return false;
        character = input.bits;
        // Overlong forms and surrogates show only once all bits are in: E0 80 80 adds up to 0,
        // below 800h, and is refused with missing already 0.
        return character >= SmallestOfLength[input.length] && IsUnicodeScalar(character);
    }
    // Any other byte starts afresh; a character it cuts short is dropped.
    input.missing = 0;
    if (byte < 0x80) {
        character = byte;
        return true;
    }
    if (byte >= 0xC2 && byte <= 0xDF) input = {char32_t(byte & 0x1F), 2, 1};
    if (byte >= 0xE0 && byte <= 0xEF) input = {char32_t(byte & 0x0F), 3, 2};
    if (byte >= 0xF0 && byte <= 0xF4) input = {char32_t(byte & 0x07), 4, 3};
    return false;
}

void ForgetUtf8Input(Utf8Input& input) { input.missing = 0; }

bool DecodeUtf8(const char* text, size_t length, size_t& at, char32_t& character) {
    Utf8Input input{};
    for (size_t i = at; i < length; ++i) {
        uint8_t byte = uint8_t(text[i]);
        // A byte that starts afresh inside the character means it was cut short.
        if (i > at && !IsContinuation(byte)) return false;
        if (TakeUtf8Byte(input, byte, character)) {
            at = i + 1;
            return true;
        }
        // No byte awaited after a refusal means a bad start byte or a complete but forbidden form;
        // otherwise the loop fetches the next byte.
        if (input.missing == 0) return false;
    }
    return false;
}
