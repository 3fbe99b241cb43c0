#pragma once
// Reading a whole CSV text as a spreadsheet saves it (RFC 4180: optional UTF-8 byte order mark,
// quoted fields with delimiters, quotes and line breaks, CRLF, LF or CR line ends) into records
// that know the line they start on, for callers that hold the text anyway. Fields keep their
// bytes exactly, blanks included.
#include <string>
#include <vector>

#include "import/csv_stream.h"

struct CsvRecord {
    int line;  // the line, from 1, where the record starts
    std::vector<std::string> fields;
};

// Splits the text into records at the delimiter (a comma unless told), skipping empty lines;
// returns false with the fault filled at the first quote out of place or a quoted field left
// open, keeping the records before it.
bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault, char delimiter = ',');
