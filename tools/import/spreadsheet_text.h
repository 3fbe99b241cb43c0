#pragma once
// The text of a file a spreadsheet saved, read from its start a piece at a time and handed on as
// UTF-8: UTF-8 with or without a byte order mark, UTF-16 little- or big-endian after its byte
// order mark, and Windows-1252 (what older spreadsheets save as "CSV"). Conversions go through
// iconv; no more than a piece of the file is ever held.
#include <cstddef>
#include <functional>
#include <string>

enum class SpreadsheetEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be, Windows1252 };

// The encoding the first bytes of a file announce with a byte order mark; plain UTF-8 for none.
SpreadsheetEncoding EncodingFromMark(const std::string& firstBytes);

// How make names the encoding: "UTF-8", "UTF-16 LE", "UTF-16 BE" or "Windows-1252".
const char* EncodingName(SpreadsheetEncoding encoding);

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
