#pragma once
// The report as aligned text that fits 80 columns: per test, per student (runs newest first
// with the trend over the weeks), and the item analysis of each test with its flags.
#include <ostream>

#include "report/report_figures.h"
#include "report/report_output.h"

// Writes the tables of the report; the item analysis only when the runs are dated.
void WriteReportText(const Report& report, std::ostream& out);

// Characters on screen of a UTF-8 text (each code point one column, as the tool's texts are).
size_t TextWidth(const std::string& utf8);

// The text with blanks after it (or before it, when right) to fill `width` columns.
std::string Padded(const std::string& text, size_t width, bool right);

// The text cut to at most `width` columns, with "…" at the end when cut.
std::string FitText(const std::string& utf8, size_t width);

// "1.00", "-0.25": a value with the given number of decimals.
std::string Fixed(double value, int decimals);

// The value with its decimals, or "—" where the figure is not defined.
std::string Undefined(bool has, double value, int decimals);

// "9:05" or "1:02:03" for a length in seconds.
std::string Duration(std::int64_t seconds);
