#pragma once
// CountedString(N): a length byte and up to N code page 437 characters, stored in N + 1 bytes
// exactly as the program's files hold them. CharSet: a set of the 256 character codes in 32 bytes.
// Every store keeps at most the first N characters; nothing is reported when a text is cut.
#include <cstdint>
#include <cstring>

template <int N>
struct CountedString {
    static_assert(N >= 0 && N <= 255, "a length byte counts to 255 at most");
    uint8_t length;
    uint8_t text[N > 0 ? N : 1];
};
static_assert(sizeof(CountedString<40>) == 41 && sizeof(CountedString<1>) == 2);

// Stores a zero-terminated text, kept to N characters.
template <int N>
void StoreText(CountedString<N>& to, const char* from) {
    size_t count = std::strlen(from);
    if (count > size_t(N)) count = N;
    std::memcpy(to.text, from, count);
    to.length = uint8_t(count);
}

// Stores another counted text, kept to N characters.
template <int N, int M>
void StoreText(CountedString<N>& to, const CountedString<M>& from) {
    int count = from.length < N ? from.length : N;
    std::memmove(to.text, from.text, size_t(count));
    to.length = uint8_t(count);
}

// Makes a counted text from a zero-terminated one, kept to N characters.
template <int N>
CountedString<N> MakeText(const char* from) {
    CountedString<N> result{};
    StoreText(result, from);
    return result;
}

// Appends one character unless the text is full.
template <int N>
void AppendChar(CountedString<N>& to, uint8_t character) {
    if (to.length < N) to.text[to.length++] = character;
}

// Appends a zero-terminated text as far as it fits.
template <int N>
void AppendText(CountedString<N>& to, const char* from) {
    for (; *from != 0; ++from) AppendChar(to, uint8_t(*from));
}

// Appends another counted text as far as it fits.
template <int N, int M>
void AppendText(CountedString<N>& to, const CountedString<M>& from) {
    for (int i = 0; i < from.length; ++i) AppendChar(to, from.text[i]);
}

// True when both texts have the same length and characters.
template <int N, int M>
bool TextEquals(const CountedString<N>& a, const CountedString<M>& b) {
    return a.length == b.length && std::memcmp(a.text, b.text, a.length) == 0;
}

// True when the text equals a zero-terminated one.
template <int N>
bool TextEquals(const CountedString<N>& a, const char* b) {
    return std::strlen(b) == a.length && std::memcmp(a.text, b, a.length) == 0;
}

struct CharSet {
    uint8_t bits[32];  // bit c mod 8 of byte c div 8 is character c
};

inline void ClearSet(CharSet& set) { std::memset(set.bits, 0, sizeof set.bits); }
inline void IncludeRange(CharSet& set, int first, int last) {
    for (int c = first; c <= last; ++c) set.bits[c / 8] = uint8_t(set.bits[c / 8] | (1u << (c % 8)));
}
inline bool InSet(const CharSet& set, uint8_t c) { return (set.bits[c / 8] >> (c % 8)) & 1u; }
