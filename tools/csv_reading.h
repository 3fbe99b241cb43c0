#pragma once
// Reading a CSV as a spreadsheet saves it (RFC 4180: optional UTF-8 byte order mark, quoted
// fields with commas, quotes and line breaks, CRLF, LF or CR line ends) into records that know
// the line they start on. Fields keep their bytes exactly, blanks included.
#include <string>
#include <vector>

struct CsvRecord {
    int line;  // the line, from 1, where the record starts
    std::vector<std::string> fields;
};

// Why reading stopped early; line 0 when nothing went wrong.
struct CsvFault {
    int line = 0;
    std::string message;
};

// Splits the text into records, skipping empty lines; returns false with the fault filled at
// the first quote out of place or a quoted field left open, keeping the records before it.
bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault);

// The text of one CSV field: quoted, with its quotes doubled, when it holds a comma, a quote,
// a line break, or a blank at either end; else as it is.
std::string CsvField(const std::string& text);

// The fields joined by commas and ended by a line feed.
std::string CsvRow(const std::vector<std::string>& fields);
