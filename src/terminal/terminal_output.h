#pragma once
// The bytes bound for the terminal: gathered here and sent with one write when the frame (or the
// tone, or the start) is complete, so a slow link sees each change arrive in one piece.

// Appends bytes, a C string (nothing for nullptr: a capability the terminal lacks), or one byte.
void OutputBytes(const char* bytes, int count);
void OutputText(const char* text);
void OutputByte(char byte);

// Appends a number in decimal.
void OutputNumber(int value);

// The count of bytes gathered and not yet sent.
int OutputPending();

// Sends what was gathered, in as few writes as the terminal takes; a terminal that is gone
// loses it (the next read sees the hang-up).
void FlushOutput();
