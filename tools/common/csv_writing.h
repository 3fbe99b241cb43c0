#pragma once
// Writing CSV (RFC 4180) for the tool's outputs: a field quoted where it must be, a row.
#include <string>
#include <string_view>
#include <vector>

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
