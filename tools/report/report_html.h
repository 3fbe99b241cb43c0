#pragma once
// The report as one self-contained HTML page: styles inline, no script, nothing fetched (its
// content security policy forbids it), SVG charts drawn here: the score distribution and the
// facility of each item per test, each student's weekly means. Prints on A4.
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "report/report_figures.h"
#include "report/report_output.h"

// Writes the page, with where the runs came from and the first damaged lines found.
void WriteReportHtml(const Report& report, const ReportSource& source, std::ostream& out);

// The text with & < > " ' written as character references, and control characters as the text
// report shows them ("\x1b").
std::string HtmlText(const std::string& text);
