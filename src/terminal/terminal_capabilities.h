#pragma once
// The terminal's description from terminfo, read through tinfo alone: strings without their
// padding marks, with parameters filled in, flags and numbers. The frame writer, the start and
// the restore build their bytes from these; ncurses' screen library is not used at all.
// setupterm must have succeeded first (TerminalTypeKnown).

// The capability's string with its padding delays ("$<5>") left out, or nullptr when the
// terminal lacks it. The text stays valid until the next call of CapabilityText or
// CapabilityWith... for the same slot: copy it when keeping it.
const char* CapabilityText(const char* name);

// The capability with one or two numbers filled in (cup takes the row, then the column, from 0),
// padding left out; nullptr when the terminal lacks it. Valid until the next such call.
const char* CapabilityWith(const char* name, int first);
const char* CapabilityWith(const char* name, int first, int second);

// Whether a boolean capability (bce, am) is set.
bool CapabilityFlag(const char* name);

// A numeric capability (colors, lines), or -1 when the terminal lacks it.
int CapabilityNumber(const char* name);
