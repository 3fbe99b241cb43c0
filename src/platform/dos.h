#pragma once
// The DOS services the program relies on: record files with numeric I/O result codes, the current
// directory, the directory search into a 43-byte record, date and time, the critical-error
// vector and halt. Codes: 0 ok, 2 not found, 3 path not found, 5 access denied, 33 lock
// violation, 100 short read, 101 short write, 103 file not open; other codes pass through.
#include <cstdint>

constexpr int MaxFileNameBytes = 256;
// Room for a whole directory path (PATH_MAX) and the "/*.TST" mask after it.
constexpr int MaxPathBytes = 4096 + 8;

// A file variable. Bound to a name by AssignFile; open only between ResetFile and CloseFile.
struct RecordFile {
    char name[MaxFileNameBytes];  // as bound, looked up ignoring case when opened
    int recordSize;
    int handle;                   // -1 while closed
};

// Binds the file variable to a name; touches no disk. A name that does not fit leaves code 3.
void AssignFile(RecordFile& file, const char* name);

// Opens the existing file for reading and writing with the given record size; never creates it.
// A file without its owner's write bit, one that is not a regular file, or a symlink gives 5:
// a file written to is never reached through a link that someone else may have planted.
void ResetFile(RecordFile& file, int recordSize);

// Opens the existing file for reading only, with the given record size. A symlink is followed
// (teachers share tests that way); what it leads to must be a regular file, else 5.
void ResetFileForReading(RecordFile& file, int recordSize);

// Reads the next record into the buffer; a record cut short gives 100, with the part that came.
void ReadRecord(RecordFile& file, void* buffer);

// Writes one record at the current position; a record not stored whole gives 101.
void WriteRecord(RecordFile& file, const void* buffer);

// Moves to record number n, from 0.
void SeekRecord(RecordFile& file, long record);

// The size in whole records, rounded down.
long RecordFileSize(RecordFile& file);

// True when the position has reached the size in bytes, so an incomplete tail is still read.
bool RecordFileAtEnd(RecordFile& file);

// Takes an exclusive lock on the whole open file, held until it is closed, without waiting:
// 0, or 33 (lock violation) while another process holds a lock on it. The caller decides how
// long to try again.
constexpr int LockViolation = 33;
void LockRecordFile(RecordFile& file);

// Cuts the file at the current position, as DOS does for a write of no bytes there: whatever lay
// beyond it is gone.
void TruncateRecordFile(RecordFile& file);

// Flushes what was written to the file onto the disk (DOS function 68h), so that it survives a
// power cut; a disk that cannot take it gives its code.
void CommitFile(RecordFile& file);

// Closes the file; closing a file that is not open gives 103.
void CloseFile(RecordFile& file);

// The result of the last file step; reading it resets it to 0.
int IoResult();

// The current directory, zero-terminated, cut to the room given.
void GetCurrentDirectory(char* path, int room);

// The directory search. The search record is 43 bytes; a found name lies at offset 30, at most
// 12 characters, zero-terminated. Only regular files whose names fit 8.3 and match the mask
// (a directory, "/", then a pattern such as "*.TST", ignoring case) are found, in the order the
// directory gives them. Each call returns 0 on success, or 18 when nothing (more) is found.
constexpr int SearchRecordBytes = 43;
constexpr int SearchNameOffset = 30;
void SetDiskTransferArea(uint8_t* searchRecord);
int FindFirstFile(const char* mask, uint16_t attributes);
int FindNextFile();

// Today's date and the time of day from the system clock.
void GetDate(int& year, int& month, int& day);
void GetTime(int& hour, int& minute, int& second, int& hundredths);

// What stands for interrupt 24h: the handling of the signals a failing write can raise
// (SIGXFSZ and SIGPIPE). With a handler that ignores them, such a write fails with a code.
struct CriticalErrorVector {
    void (*onFileSizeLimit)(int);
    void (*onBrokenPipe)(int);
};
CriticalErrorVector GetCriticalErrorVector();
void SetCriticalErrorVector(CriticalErrorVector vector);

// Gives the console back and ends the program with the code.
[[noreturn]] void Halt(int code);
