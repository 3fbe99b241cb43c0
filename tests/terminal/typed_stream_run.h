#pragma once
// The key input's decoding run over bytes with their arrival times, as the terminal would hand
// them over: after each byte the steps are taken as far as they can be told then, and once more
// long after the last byte. What comes out is text: plain characters as UTF-8 (controls as
// <1B>), known keys as <key N> with the ncurses code, a lone Esc as <Esc>. A step that takes no
// byte, or one still undecided past its own wake time or at the end, fails the run.
#include <string>
#include <vector>

#include "terminal/key_stream.h"

struct TypedStreamRun {
    std::string keys;
    std::string fault;  // empty when every step kept the rules
};

TypedStreamRun RunTypedStream(const std::vector<TypedByte>& bytes, long long escapeDelayNs);

// The text RunTypedStream gives for a character, a known key, and a lone Esc.
std::string CharacterText(char32_t character);
std::string KeyText(int key);
constexpr const char* EscapeText = "<Esc>";
