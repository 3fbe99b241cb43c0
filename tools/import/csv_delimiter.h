#pragma once
// The delimiter a spreadsheet chose, found from the first rows of its text as it streams past.
#include <cstddef>
#include <string>

#include "import/spreadsheet_text.h"

// Of comma, semicolon and tab, the one that splits the earliest line of the open file into
// `fieldCount` fields (empty ones at the end not counted; a header has as many), the earlier in
// that order on the same line; a comma when none does. Reads no further than it must: until that
// line is known, or past the first rows a test can hold (more rows before the first that splits
// are refused whatever the delimiter). Returns how the reading ended (Whole or Stopped when the
// delimiter is known).
TextReading FindCsvDelimiter(int fd, SpreadsheetEncoding encoding, size_t fieldCount, char& delimiter,
                             std::string& error);
