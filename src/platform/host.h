#pragma once
// What the results journal asks of the host beyond the DOS services: the account that runs the
// program, the local time with its offset from UTC, a steady clock for durations, and a text
// file extended by whole lines.
#include "platform/dos.h"

// The login name of the real user id, zero-terminated and cut to the room; the id's digits when
// the account has no name.
void GetAccountName(char* name, int room);

// The local time now in ISO 8601 with its offset, e.g. "2026-12-21T09:14:03+01:00" (25
// characters); room must be at least 26.
constexpr int TimestampRoom = 26;
void GetLocalTimestamp(char* text, int room);

// Milliseconds of a clock that only moves forward, for waits and durations.
long SteadyMilliseconds();

// Adds the bytes (a line with its line feed) at the end of a file opened with ResetFile, in one
// write (continued after a short one). A last line without its line feed is completed first, in
// the same write. A line that does not go in whole is cut back, so the file is left as it was:
// 101 for a full disk (or the code of the failure) then; 0 when the line is in.
void AppendTextLine(RecordFile& file, const char* bytes, int length);

// Reads a small text file of the current directory, its name looked up ignoring case as the
// record files' are, into bytes; returns 0 with length set, 2 when no such file can be found
// (the directory cannot be listed, too), 5 for a directory, a device, a file of more than room
// bytes or one that may not be read, or the DOS code of another failure.
int ReadSmallTextFile(const char* name, char* bytes, int room, int& length);
