#pragma once
// Typed streams for the key fuzz targets, made from whole pieces that the generator knows the
// meaning of: plain characters (ASCII, controls, UTF-8), bytes that are never UTF-8, known
// keys, a lone Esc, and control sequences that are no key (CSI and SS3 with random parameters,
// intermediates and final bytes, X10 mouse reports, OSC, DCS, APC, PM and SOS with random text
// and each kind of end, their 8-bit forms), some cut short before a pause or the end of input.
// It says which keys must come out: those typed as plain characters or known keys, and no other.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terminal/key_stream.h"

struct ExpectedKey {
    enum Kind { Character, FunctionKey, Escape } kind;
    uint32_t value;  // the character, or the ncurses key code
};

struct GeneratedStream {
    std::vector<TypedByte> bytes;     // with the times they come (all at 0 without pauses)
    std::vector<ExpectedKey> keys;    // what the stream must give, in order
    bool endsInsideSequence = false;  // the last piece is a sequence cut short by the end
};

// Builds a stream from the fuzzer's bytes, at most maxBytes long. Without pauses every byte
// comes at once (one write into a terminal), so a lone Esc only ends the stream or comes with a
// letter after it, and a sequence is cut short only at the end.
GeneratedStream GenerateTypedStream(const uint8_t* data, size_t size, size_t maxBytes, bool withPauses,
                                    long long escapeDelayNs);
