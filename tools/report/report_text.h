#pragma once
// The report as aligned text that fits 80 columns: per test, per student (runs newest first
// with the trend over the weeks), and the item analysis of each test with its flags.
#include <ostream>

#include "report/report_figures.h"
#include "report/report_output.h"

// Writes the tables of the report; the item analysis only when the runs are dated.
void WriteReportText(const Report& report, std::ostream& out);

// The value with its decimals, or "—" where the figure is not defined.
std::string Undefined(bool has, double value, int decimals);

// "9:05" or "1:02:03" for a length in seconds.
std::string Duration(std::int64_t seconds);

// "+1.25", "0.00" or "-3.50": a trend with its sign and two decimals.
std::string Signed(double value);

// "2026-12-21 10:15": the day and the minute a run finished, from its ISO 8601 time.
std::string FinishedMinute(const std::string& finished);

// An item's flags one after another, "; " between them.
std::string JoinedFlags(const std::vector<std::string>& flags);
