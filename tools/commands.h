#pragma once
// The tool's subcommands. Each writes its result to out and every problem to err, and returns
// the exit code: 0 done, 1 a problem with a file or its contents.
#include <ostream>
#include <string>

#include "report/report_csv.h"
#include "report/report_figures.h"

// Turns a CSV into a test file (outputPath "" for the default name); writes nothing unless
// every row is sound. The CSV may be UTF-8, UTF-16 with its mark or Windows-1252; its
// delimiter (comma, semicolon, tab) is found from its rows unless given.
int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err,
             char delimiter = 0);

// Writes a test file back as CSV with its header row, as far as its records are sound.
int ShowTest(const std::string& testPath, std::ostream& out, std::ostream& err);

// Writes the score log as an aligned table or as CSV; reports an incomplete tail.
int ShowScores(const std::string& logPath, bool asCsv, std::ostream& out, std::ostream& err);

enum class ReportOutput { Text, Csv, Html };

struct ReportOptions {
    std::string directory = ".";
    ReportFilters filters;
    ReportOutput output = ReportOutput::Text;
    std::string htmlPath;
    CsvStyle style;
};

// The teacher's report from the directory's journal QUARB.CSV (or its score log alone): per
// test, per student, per item. Damaged lines are reported and left out (exit code 1).
int MakeReport(const ReportOptions& options, std::ostream& out, std::ostream& err);


// Creates an empty score log, and unless told not to the journal with its header line, both
// group-writable in the directory's group; never replaces either.
int CreateScoreLog(const std::string& logPath, bool withJournal, std::ostream& out, std::ostream& err);

// Sets up a class directory: made if missing, setgid and group-writable (2775) in the group
// named ("" for the directory's own), with an empty score log and a journal, and the code page
// file when a page is given (0: none, the class keeps code page 437); prints what students type.
int CreateClass(const std::string& directory, const std::string& groupName, std::ostream& out, std::ostream& err,
                int codePage = 0);

// Shows the class directory's code page (number 0), or sets it to the listed page given.
int ShowOrSetCodePage(const std::string& directory, int number, std::ostream& out, std::ostream& err);

// Says whether the directory ("" for the current one) is ready for a class, one line per
// finding with what to do; 0 when ready, 1 otherwise.
int CheckClass(const std::string& directory, std::ostream& out, std::ostream& err);

// A path that names a directory stands for the score log inside it.
std::string ScoreLogPath(const std::string& path);
