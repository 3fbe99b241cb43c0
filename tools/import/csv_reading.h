#pragma once
// Reading a CSV as a spreadsheet saves it (RFC 4180: optional UTF-8 byte order mark, quoted
// fields with delimiters, quotes and line breaks, CRLF, LF or CR line ends) into records that
// know the line they start on, and finding the delimiter a spreadsheet chose. Fields keep their
// bytes exactly, blanks included.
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

// Splits the text into records at the delimiter (a comma unless told), skipping empty lines;
// returns false with the fault filled at the first quote out of place or a quoted field left
// open, keeping the records before it.
bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault, char delimiter = ',');

// The delimiter a spreadsheet used: of comma, semicolon and tab, the one that splits the
// earliest line into the header or into `fieldCount` fields (empty ones at the end not counted);
// a comma when none does.
char FindCsvDelimiter(const std::string& text, size_t fieldCount, bool (*isHeader)(const std::vector<std::string>&));

// Drops the empty fields at the end of a record while it has more than `fieldCount`, as a
// spreadsheet saves columns that once held something.
void DropTrailingEmptyFields(CsvRecord& record, size_t fieldCount);
