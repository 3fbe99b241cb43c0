#pragma once
// The I/O result that every record-file step leaves behind, and the DOS code that stands for a
// POSIX errno value (ENOENT 2, ENOTDIR 3, EACCES 5, ENOSPC 101, ...; the rest pass through).
extern int LastIoResult;  // set by every record-file step, read and reset by IoResult

// The DOS result code for an errno value; 0 stays 0.
int DosCodeForErrno(int errnoValue);

// The codes the record files give of themselves.
constexpr int AccessDenied = 5;
constexpr int ReadCutShort = 100;
constexpr int WriteCutShort = 101;
constexpr int FileNotOpen = 103;
