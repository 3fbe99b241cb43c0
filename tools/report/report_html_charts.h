#pragma once
// The report page's SVG charts, drawn here with their axis titles: a test's score distribution
// in bands labelled with both ends, the facility of its items, and weekly means (a student's
// or a test's) with every week ticked and the least-squares trend line.
#include <ostream>
#include <string>
#include <vector>

#include "report/report_figures.h"

void DistributionChart(const TestFigures& test, std::ostream& out);
void FacilityChart(const std::string& test, const std::vector<ItemRow>& rows, std::ostream& out);
// `what` names the chart for its id and caption ("student", "test").
void WeeklyChart(const std::vector<WeekMean>& weeks, bool hasTrend, double trendPerWeek, const std::string& what,
                 std::ostream& out);

// The text as an id: letters and digits kept, everything else "_".
std::string HtmlId(const std::string& text);
