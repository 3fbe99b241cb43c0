#pragma once
// The report command: the teacher's report from the journal or the score log.
// Each writes its result to out and every problem to err, and returns the exit code: 0 done,
// 1 a problem with a file or its contents.
#include <ostream>
#include <string>

#include "report/report_figures.h"
#include "report/report_output.h"

struct ReportOptions {
    std::string directory = ".";
    ReportFilters filters;
    ReportOutputChoice output;
};

// The teacher's report from the directory's journal QUARB.CSV (or its score log alone): per
// test, per student, per item. Damaged lines are reported and left out (exit code 1), and so is
// a filter that matches no run (one line on err).
int MakeReport(const ReportOptions& options, std::ostream& out, std::ostream& err);
