#pragma once
// The report as one self-contained HTML page: styles inline, no script, nothing fetched (its
// content security policy forbids it), SVG charts drawn here: the score distribution and the
// facility of each item per test, each student's weekly means. Prints on A4.
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "report/report_figures.h"

// Writes the page; `source` says where the runs came from, `problems` the first of the
// `problemCount` damaged lines found.
void WriteReportHtml(const Report& report, const std::string& source, const std::vector<std::string>& problems,
                     std::int64_t problemCount, std::ostream& out);

// The text with & < > " ' written as character references.
std::string HtmlText(const std::string& text);
