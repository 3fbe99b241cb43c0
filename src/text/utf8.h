#pragma once
// UTF-8, strictly: the encoder, a decoder fed one byte at a time (the terminal's keys) and one
// that walks a whole text (a CSV field). Overlong forms, surrogates and values past U+10FFFF are
// never characters.
#include <cstddef>
#include <cstdint>

// Writes the UTF-8 form of a Unicode character to out (at most 4 bytes); returns the count.
int EncodeUtf8(char32_t character, char* out);

// A UTF-8 character whose bytes are still arriving.
struct Utf8Input {
    char32_t bits;  // the bits of its bytes so far
    int length;     // the bytes it takes, 2 to 4
    int missing;    // the continuation bytes still to come; 0 between characters
};

// Takes the next byte; true when it ends a character, which is then in character. A byte that
// cannot stand where it does (a continuation without a start, C0h, C1h, F5h-FFh) is dropped; a
// character cut short by another byte is dropped, and that byte starts afresh.
bool TakeUtf8Byte(Utf8Input& input, uint8_t byte, char32_t& character);

// Drops a character cut short by something that is not a byte (a function key).
void ForgetUtf8Input(Utf8Input& input);

// Decodes the character that starts at text[at] and moves at past it; false, with at unchanged,
// when the bytes there are not a whole, well-formed character.
bool DecodeUtf8(const char* text, size_t length, size_t& at, char32_t& character);
