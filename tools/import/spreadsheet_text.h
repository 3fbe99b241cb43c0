#pragma once
// The text of a file a spreadsheet saved, read from its start a piece at a time and handed on as
// UTF-8: UTF-8 with or without a byte order mark, UTF-16 little- or big-endian after its byte
// order mark, and Windows-1252 (what older spreadsheets save as "CSV") or code page 437, or the
// encoding the teacher names. Conversions go through iconv; no more than a piece of the file is
// ever held.
#include <cstddef>
#include <functional>
#include <string>

enum class SpreadsheetEncoding {
    Utf8, Utf8WithMark, Utf16Le, Utf16Be, Windows1252, Cp437,
    Utf8Named,       // UTF-8 as --encoding says, without a mark: a byte that is not is a fault
    Utf16LeUnmarked  // UTF-16 LE as --encoding says, without a mark
};

// The encoding the first bytes of a file announce with a byte order mark; plain UTF-8 for none.
SpreadsheetEncoding EncodingFromMark(const std::string& firstBytes);

// How make names the encoding: "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252" or "code page
// 437".
const char* EncodingName(SpreadsheetEncoding encoding);

// The encoding `make --encoding` names (utf-8, utf-16, windows-1252, cp437, in any case), for a
// file whose first bytes are these (a mark of its own is then skipped); false for another name.
bool SpreadsheetEncodingNamed(const std::string& name, const std::string& firstBytes, SpreadsheetEncoding& encoding);

// True when the name is one SpreadsheetEncodingNamed takes.
bool SpreadsheetEncodingNamed(const std::string& name);

// Bytes that are not UTF-8 are Windows-1252 or code page 437: whichever reading of the open file
// gives more text (Windows-1252's letters and its punctuation 80h-9Fh less its signs A1h-BFh,
// against code page 437's letters). A byte among code page 437's lines and blocks (B0h-DFh),
// which have no place in a test, decides for Windows-1252, and so does a tie.
SpreadsheetEncoding EightBitEncodingOf(int fd);

enum class TextReading {
    Whole,    // all of it was handed on
    Stopped,  // take asked to stop
    NotUtf8,  // read as plain UTF-8, it holds bytes that are not: it is to be read as Windows-1252
    Failed,   // the bytes are not in the encoding (or the file cannot be read): error says where
};

// Reads the open file from its start in the encoding and hands its text (without its byte order
// mark) to `take` as UTF-8, piece by piece, until its end or until take returns false.
TextReading ReadSpreadsheetText(int fd, SpreadsheetEncoding encoding,
                                const std::function<bool(const char*, size_t)>& take, std::string& error);
