#pragma once
// Writing CSV (RFC 4180) for the tool's outputs: a field quoted where it must be, a row.
#include <string>
#include <vector>

// The text of one CSV field: quoted, with its quotes doubled, when it holds the delimiter, a
// quote, a line break, or a blank at either end; else as it is.
std::string CsvField(const std::string& text, char delimiter = ',');

// The fields joined by the delimiter and ended by a line feed.
std::string CsvRow(const std::vector<std::string>& fields, char delimiter = ',');
