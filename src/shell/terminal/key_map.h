#pragma once
// The PC's key bytes for what the terminal's key reader returns: a character, or an ncurses
// function-key code (KEY_UP, KEY_F(1), ...). Enter is 13, Backspace (127 or ^H) is 8, a
// character beyond ASCII is its code page 437 code, and the cursor, editing and function keys
// give 0 followed by the PC scan code. Characters are put together from the terminal's UTF-8
// bytes here, so that a byte that is not UTF-8 costs only itself.
#include <cstdint>

// A UTF-8 character whose bytes are still arriving.
struct Utf8Input {
    char32_t bits;  // the bits of its bytes so far
    int length;     // the bytes it takes, 2 to 4
    int missing;    // the continuation bytes still to come; 0 between characters
};

// Takes the next byte the terminal sent; true when it ends a character, which is then in
// character. A byte that cannot stand where it does (a continuation without a start, C0h, C1h,
// F5h-FFh) is dropped; a character cut short by another byte is dropped, and that byte starts
// afresh. Overlong forms, surrogates and values past U+10FFFF give nothing.
bool TakeUtf8Byte(Utf8Input& input, uint8_t byte, char32_t& character);

// Drops a character cut short by a key that is not a byte (a function key).
void ForgetUtf8Input(Utf8Input& input);

// Fills bytes with the key's bytes and returns how many there are (0 to 2). A character code
// page 437 lacks, a function key the PC had not, NUL and the resize event give 0.
int PcKeyBytes(bool functionKey, uint32_t value, uint8_t bytes[2]);
