#pragma once
// The report as CSV for a spreadsheet: one table per file, its header row first and nothing
// else, so that a pivot table or pandas.read_csv takes it as it is; with the delimiter and the
// decimal mark the spreadsheet expects. A text cell that a spreadsheet would take for a formula
// gets the formula guard; numbers stay numbers.
#include <string>
#include <vector>

#include "report/report_output.h"

struct ReportCell {
    std::string text;
    bool number = false;
};

// A text cell, after an apostrophe when it would start a formula, so that "=HYPERLINK(...)"
// stays text in a spreadsheet.
ReportCell TextCell(const std::string& text);

// A number with the given decimals, written with the style's decimal mark.
ReportCell NumberCell(double value, int decimals, const CsvStyle& style);

// One row as CSV text with the style's delimiter, ended by a line feed.
std::string ReportCsvRow(const std::vector<ReportCell>& cells, const CsvStyle& style);

// The header row of a table.
std::string ReportTableHeader(ReportTable table, const CsvStyle& style);
