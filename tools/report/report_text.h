#pragma once
// The report as aligned text that fits 80 columns: per test, per student (runs newest first
// with the trend over the weeks), and the item analysis of each test with its flags.
#include <ostream>

#include "report/report_figures.h"

// Writes the tables of the report; the item analysis only when the runs are dated.
void WriteReportText(const Report& report, std::ostream& out);
