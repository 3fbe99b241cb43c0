#pragma once
// The report as CSV for a spreadsheet: tables of cells, each table after a one-cell title row,
// with the delimiter and the decimal mark the spreadsheet expects. A text cell that a
// spreadsheet would take for a formula is made inert; numbers stay numbers.
#include <ostream>
#include <string>
#include <vector>

#include "report/report_figures.h"

struct CsvStyle {
    char delimiter = ',';
    bool decimalComma = false;
};

struct ReportCell {
    std::string text;
    bool number = false;
};

// A text cell, made inert with a leading ' when it begins with = + - @, a tab or a carriage
// return, so that "=HYPERLINK(...)" stays text in a spreadsheet.
ReportCell TextCell(const std::string& text);

// A number with the given decimals, written with the style's decimal mark.
ReportCell NumberCell(double value, int decimals, const CsvStyle& style);

// One row as CSV text with the style's delimiter, ended by a line feed.
std::string ReportCsvRow(const std::vector<ReportCell>& cells, const CsvStyle& style);

// The title and header rows of the runs table, and the row of one run.
std::string RunsTableStart(const CsvStyle& style);
std::string RunRow(const JournalRun& run, bool dated, const CsvStyle& style);

// The tables after the runs: per test, per student, and the items of one test when asked for
// (itemsOf "" for none).
void WriteReportCsvTables(const Report& report, const std::string& itemsOf, const CsvStyle& style, std::ostream& out);
