#pragma once
// The typed bytes told apart one step at a time: a plain byte (text, which the caller puts
// together as UTF-8), a cursor, editing or function key of key_sequences.h, a lone Esc, or a
// control sequence (control_sequences.h) that is none of these keys, dropped whole: terminal
// replies, mouse reports, modified keys, bracketed-paste marks (the pasted text stays typed).
// The bytes of a key come together: an Esc that nothing follows within the escape delay is a
// key of its own, and a key's bytes lie at most that far apart. Once a sequence has begun, each
// next byte may come up to four times the delay after the one before it; a longer pause, or a
// byte that cannot stand there, ends it, and the sequence is dropped with no key: so a string
// that never ends gives the keyboard back as soon as the terminal pauses.
#include <cstdint>

#include "terminal/control_sequences.h"

struct TypedByte {
    uint8_t value;
    long long arrivedNs;  // on the monotonic clock
};

// The most bytes a step looks at: more than the longest key's sequence.
constexpr int TypedLookahead = 16;

enum class TypedStepKind {
    Undecided,  // the bytes may still become a key: tell again at wakeNs
    Plain,      // one byte of text
    Key,        // a known key's sequence
    Escape,     // a lone Esc
    Dropped,    // bytes of a sequence that is no key
};

struct TypedStep {
    TypedStepKind kind;
    int length;        // the bytes it takes from the head of the queue
    int key;           // Key: the ncurses key code
    long long wakeNs;  // Undecided: when the bytes are overdue
};

// What is known of the bytes already taken: a sequence that goes on beyond them.
struct TypedStream {
    bool inSequence;
    SequenceScan scan;
    long long lastNs;  // when its last byte came
};

// The step for the head of the queue: head holds its first count bytes (at least 1, at most
// TypedLookahead), queued how many wait in all. characterArriving: a UTF-8 character is half put
// together, so a byte 80h-9Fh continues it and is no C1 control.
TypedStep NextTypedStep(TypedStream& stream, const TypedByte* head, int count, int queued, bool characterArriving,
                        long long nowNs, long long escapeDelayNs);
