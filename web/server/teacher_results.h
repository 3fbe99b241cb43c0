#pragma once
// The class's results for the teacher's page, each made by the tool's own procedure: the report
// as `report --html` writes it (with report's filters), each of its tables as `report --csv
// --table` writes it, the score log as `scores --csv`, and the journal QUARB.CSV as it is.
#include <string>

struct ResultFilters {
    std::string test, student, since, until;  // as typed in the form; "" for all
};

struct ResultFile {
    bool made = false;
    std::string body;      // the page or the file
    std::string problems;  // what the procedure said went wrong or was left out
};

// The HTML report; workDirectory is the server's private directory for the page's file.
ResultFile ReportPage(const std::string& classDirectory, const std::string& workDirectory,
                      const ResultFilters& filters);

// One of the report's tables as CSV, as `report --csv --table` names them ("" for the runs).
ResultFile ReportCsv(const std::string& classDirectory, const ResultFilters& filters, const std::string& table);

// The score log as CSV.
ResultFile ScoresCsv(const std::string& classDirectory);

// The journal's bytes.
ResultFile JournalFile(const std::string& classDirectory);
