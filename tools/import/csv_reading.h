#pragma once
// Reading a CSV as a spreadsheet saves it (RFC 4180: optional UTF-8 byte order mark, quoted
// fields with delimiters, quotes and line breaks, CRLF, LF or CR line ends) into records that
// know the line they start on, and finding the delimiter a spreadsheet chose. Fields keep their
// bytes exactly, blanks included.
#include <string>
#include <string_view>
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

// The text of one CSV field: quoted, with its quotes doubled, when it holds the delimiter, a
// quote, a line break, or a blank at either end; else as it is.
std::string CsvField(const std::string& text, char delimiter = ',');

// The same, appended to a row being built.
void AppendCsvField(std::string& row, std::string_view text, char delimiter);

// The fields joined by the delimiter and ended by a line feed.
std::string CsvRow(const std::vector<std::string>& fields, char delimiter = ',');

// A text cell as the tool's listings for a spreadsheet write it: after an apostrophe when it
// would start a formula (see text/spreadsheet_guard.h) or when a spreadsheet would take it for
// a number or a date (a choice "2", a name "1/2"), else as it is.
std::string SpreadsheetText(const std::string& text);

// True when SpreadsheetText puts the apostrophe before the text.
bool NeedsSpreadsheetGuard(const std::string& text);
