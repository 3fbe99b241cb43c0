#pragma once
// The byte sequences of the cursor, editing and function keys: those the terminal's description
// names (kcuu1, kf1, ...) and those common terminals send that a description may lack (ESC [ A
// where terminfo knows only ESC O A, ESC [ 1 ~ for Home, ...), each with its ncurses key code.

struct KeySequenceMatch {
    int key;           // the ncurses key code of the longest sequence that the bytes begin with; 0: none
    int length;        // its length in bytes
    bool longerCanCome;  // the bytes are all the start of a longer sequence
};

// Collects the sequences; after setupterm.
void PrepareKeySequences();

// What the bytes (starting with ESC) begin with.
KeySequenceMatch MatchKeySequence(const unsigned char* bytes, int count);
