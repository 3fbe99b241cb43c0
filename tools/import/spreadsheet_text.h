#pragma once
// The text of a file a spreadsheet saved, as UTF-8: UTF-8 with or without a byte order mark,
// UTF-16 little- or big-endian after its byte order mark, and Windows-1252 when the bytes are
// not UTF-8 (what older spreadsheets save as "CSV"). Conversions go through iconv.
#include <string>

// Converts the bytes into UTF-8 without a byte order mark and names the encoding they were read
// in ("UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252", "code page 437"); false with a reason
// when they are in none of them. Bytes that are not UTF-8 are Windows-1252 or code page 437,
// whichever gives more letters; that guess is named with the option that chooses the other.
// `chosen` (a name that SpreadsheetEncodingNamed accepted) overrides the detection.
bool SpreadsheetTextToUtf8(const std::string& bytes, std::string& utf8, std::string& encoding,
                           std::string& error, const std::string& chosen = "");

// The encodings `make --encoding` takes: utf-8, utf-16, windows-1252, cp437 (any case).
bool SpreadsheetEncodingNamed(const std::string& name);
