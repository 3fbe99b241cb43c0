#pragma once
// The bytes typed at the terminal, each with the time it arrived, read whenever the program
// waits (for a key, a delay, a tone) and decoded into the PC's keys only when a key is asked
// for: so an Esc typed 60 ms before "O" and a letter is three keys even when all three arrived
// during a tone, and a cursor key's bytes that arrive together are one key. Control sequences
// that are no key (terminal replies, mouse reports, modified keys) are dropped whole; see
// key_stream.h.

// True while the queue of typed bytes has room; a full queue leaves further bytes to the terminal.
bool TypedRoomLeft();

// How long after a byte the next one may come and still belong to the same key (25 ms unless
// set): a lone Esc is a key once this has passed. A sequence already begun waits four times as
// long for its next byte.
void SetEscapeDelay(int milliseconds);

// Reads what the terminal has for us (after a wait reported input) into the queue. The end of
// input (the terminal gone) gives the terminal back and ends the program with code 1.
void ReadTypedBytes();
