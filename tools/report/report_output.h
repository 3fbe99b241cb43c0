#pragma once
// The report's outputs behind one small interface, chosen at one switch: a writer sees each run
// that passes the filters as it is read (the CSV's runs table streams them) and then the
// figures once every run is in. One file per output: report_text, report_csv, report_html.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "report/report_figures.h"

enum class ReportOutput { Text, Csv, Html };

// The one table that `report --csv` writes, header row first.
enum class ReportTable { Runs, Tests, Students, Items, Choices, Weeks };

// The table named on the command line ("runs", "tests", ...); false when none is.
bool ReportTableNamed(const std::string& name, ReportTable& table);

// The names `--table` takes, "runs | tests | ...", for the help and the usage error.
std::string ReportTableNames();

struct CsvStyle {
    char delimiter = ',';
    bool decimalComma = false;
};

// Where the runs came from and what was left out: what every output says beside the figures.
struct ReportSource {
    std::string text;                   // "From QUARB.CSV: 12 runs, 2026-12-07 to 2026-12-21."
    std::vector<std::string> problems;  // the first damaged lines, for the page
    std::int64_t problemCount = 0;      // all of them, each said on standard error already
};

class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    // A run that passed the filters, as it is read.
    virtual void AddRun(const JournalRun& run, bool dated) { (void)run, (void)dated; }
    // Writes the report; returns 0, or 1 when it could not be written (said on err).
    virtual int Finish(const Report& report, const ReportSource& source, std::ostream& err) = 0;
    // The file the writer will replace ("" when it writes to out), checked before any reading.
    virtual std::string FileWritten() const { return ""; }
};

struct ReportOutputChoice {
    ReportOutput output = ReportOutput::Text;
    ReportTable table = ReportTable::Runs;  // with Csv
    CsvStyle style;                         // with Csv
    std::string htmlPath;                   // with Html
};

// The writer of the chosen output, writing to out (the page: to its file).
std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOutputChoice& choice, std::ostream& out);

// The writers of the three outputs, one in each output's file.
std::unique_ptr<ReportWriter> MakeTextReportWriter(std::ostream& out);
std::unique_ptr<ReportWriter> MakeCsvReportWriter(ReportTable table, const CsvStyle& style, std::ostream& out);
std::unique_ptr<ReportWriter> MakeHtmlReportWriter(const std::string& path, std::ostream& out);
