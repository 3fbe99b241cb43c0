/*
 * Runs the tool's own report and score procedures for the teacher's page and hands back their
 * output as a ResultFile. OptionsFor comes first for both report forms: it sets the class's code
 * page and turns the typed filters into options, and any problem there ends the call with made
 * still false. The procedures write their complaints to a string stream, which becomes problems
 * after the directory's path is cut out. Problems may be filled even when made is true, so a
 * caller should look at both.
 */
#include "teacher_results.h"

#include <filesystem>
#include <sstream>

#include "commands.h"
#include "common/tool_files.h"
#include "posix/file_name_lookup.h"
#include "report/journal_reading.h"
#include "report/report_output.h"
#include "server_text.h"
#include "teacher_tests.h"

namespace fs = std::filesystem;

namespace {

// The options `report` would be given; false with the problem for a date it would refuse.
bool OptionsFor(const std::string& classDirectory, const ResultFilters& filters, ReportOptions& options,
                std::string& problem) {
    problem = UseClassCodePage(classDirectory);
    if (!problem.empty()) return false;
    options.directory = classDirectory;
    options.filters.test = filters.test;
    options.filters.student = filters.student;
    // An empty date leaves hasSince false, so the report has no lower limit. The flag is set only
    // after DayOfDate has accepted the text.
    if (!filters.since.empty()) {
        if (!DayOfDate(filters.since, options.filters.sinceDay)) {
            problem = "The first date is not a date: write it YYYY-MM-DD, e.g. 2026-12-21.";
            return false;
        }
        options.filters.hasSince = true;
    }
    if (!filters.until.empty()) {
        if (!DayOfDate(filters.until, options.filters.untilDay)) {
            problem = "The last date is not a date: write it YYYY-MM-DD, e.g. 2026-12-21.";
            return false;
        }
        options.filters.hasUntil = true;
    }
    return true;
}

// Paths of the class directory shown as the teacher knows them: names only.
std::string WithoutDirectory(std::string text, const std::string& classDirectory) {
    // Joining with an empty name adds the closing separator, so "/srv/class/QUARB.CSV" becomes
    // "QUARB.CSV" and not "/QUARB.CSV".
    ReplaceAll(text, (fs::path(classDirectory) / "").string(), "");
    return text;
}

}  // namespace

ResultFile ReportPage(const std::string& classDirectory, const std::string& workDirectory,
                      const ResultFilters& filters) {
    ResultFile result;
    ReportOptions options;
    if (!OptionsFor(classDirectory, filters, options, result.problems)) return result;
    options.output.output = ReportOutput::Html;
    options.output.htmlPath = (fs::path(workDirectory) / "report.html").string();
    std::ostringstream out, err;
    // The result of MakeReport is not used: the page counts as made if its file can be read back.
    // The file has a fixed name and is removed afterwards, so calls sharing a work directory must
    // not overlap.
    MakeReport(options, out, err);
    std::string error;
    result.made = ReadWholeFile(options.output.htmlPath, result.body, error);
    std::error_code ignored;
    fs::remove(options.output.htmlPath, ignored);
    result.problems = WithoutDirectory(err.str(), classDirectory);
    return result;
}

ResultFile ReportCsv(const std::string& classDirectory, const ResultFilters& filters, const std::string& table) {
    ResultFile result;
    ReportOptions options;
    if (!OptionsFor(classDirectory, filters, options, result.problems)) return result;
    options.output.output = ReportOutput::Csv;
    // An empty table name skips the lookup and leaves the default choice in the options.
    if (!table.empty() && !ReportTableNamed(table, options.output.table)) {
        result.problems = "The report has no table \"" + table + "\"; it has " + ReportTableNames() + ".";
        return result;
    }
    std::ostringstream out, err;
    MakeReport(options, out, err);
    result.body = out.str();
    result.problems = WithoutDirectory(err.str(), classDirectory);
    result.made = !result.body.empty();
    return result;
}

ResultFile ScoresCsv(const std::string& classDirectory) {
    ResultFile result;
    result.problems = UseClassCodePage(classDirectory);
    if (!result.problems.empty()) return result;
    std::ostringstream out, err;
    // A score log that gave some rows before failing is still handed over, with the complaint in
    // problems; an empty one counts as made only if the procedure succeeded.
    result.made = ShowScores(classDirectory, true, out, err) == 0 || !out.str().empty();
    result.body = out.str();
    result.problems = WithoutDirectory(err.str(), classDirectory);
    return result;
}

ResultFile JournalFile(const std::string& classDirectory) {
    ResultFile result;
    std::string path, error;
    // The lookup gives the path as the file is really spelled, so "quarb.csv" is found too.
    if (FindFileIgnoringCase((fs::path(classDirectory) / JournalName).c_str(), path) != 0) {
        result.problems = std::string("There is no journal ") + JournalName + " in the class directory.";
        return result;
    }
    result.made = ReadWholeFile(path, result.body, error);
    if (!result.made) result.problems = std::string(JournalName) + " cannot be read: " + error;
    return result;
}
