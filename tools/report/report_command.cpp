// quillora-tool report: what the results journal says about each test, student and item, as
// text, CSV or an HTML page; from the score log alone, undated, where there is no journal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "report/report_command.h"
#include "text/printable_text.h"
#include "report/report_csv.h"
#include "report/report_html.h"
#include "report/report_text.h"
#include "records/score_records.h"
#include "posix/file_name_lookup.h"
#include "records/test_records.h"
#include "common/tool_files.h"

namespace {

constexpr size_t ProblemsOnThePage = 100;  // the HTML page lists these; standard error gets all

// Damaged lines and records: each said on standard error at once, the first few kept for the
// page, all counted, so a journal of damage costs no memory.
struct Problems {
    std::ostream& err;
    std::vector<std::string> kept;
    std::int64_t count = 0;

    void Add(const std::string& problem) {
        err << Printable(problem) << "\n";  // a damaged line's fields may hold anything
        if (kept.size() < ProblemsOnThePage) kept.push_back(problem);
        ++count;
    }
};

// The name in the directory, as the teacher would type it: without "./" for the current one.
std::string PathIn(const std::string& directory, const std::string& name) {
    return directory == "." ? name : (std::filesystem::path(directory) / name).string();
}

// The file in the directory as the program finds it: the exact name first, then any spelling;
// "" when there is none.
std::string FindInDirectory(const std::string& directory, const std::string& name) {
    std::string found;
    return FindFileIgnoringCase(PathIn(directory, name).c_str(), found) == 0 ? found : "";
}

// True when writing the page at path would replace the journal, the score log or a test: by
// its name (as the program would find it) or by being the same file.
bool IsAClassFile(const std::string& path, const std::string& directory) {
    std::string name = UpperAscii(std::filesystem::path(path).filename().string());
    if (name == JournalName || name == ScoreLogName ||
        (name.size() > 4 && name.compare(name.size() - 4, 4, ".TST") == 0))
        return true;
    for (const char* own : {JournalName, ScoreLogName}) {
        std::string found = FindInDirectory(directory, own);
        std::error_code error;
        if (!found.empty() && std::filesystem::equivalent(found, path, error)) return true;
    }
    return false;
}

// The answers of a test file as the journal's key writes them: one digit per item, '0' where
// the answer is no choice. "" when the file is missing or damaged.
std::string KeyOfTestFile(const std::string& directory, const std::string& test) {
    std::string path = FindInDirectory(directory, test + ".TST");
    if (path.empty()) return "";
    struct stat status {};
    std::string problem;
    int descriptor = OpenRegularForReading(path, true, status, problem);
    if (descriptor < 0) return "";
    std::string key;
    TestItem item;
    for (int i = 0; i < MaxTestItems && read(descriptor, &item, TestItemBytes) == TestItemBytes; ++i) {
        key += JournalKeyDigit(item);
    }
    close(descriptor);
    return key;
}

// The score log's records as undated runs, read one at a time; false when it cannot be read.
bool ReadScoreLogRuns(const std::string& path, ReportBuilder& builder, const ReportOptions& options,
                      Problems& problems, std::ostream& out, std::string& error) {
    struct stat status {};
    int descriptor = OpenRegularForReading(path, true, status, error);
    if (descriptor < 0) return false;
    ScoreRecordLayout record;
    int number = 0;
    for (;;) {
        ssize_t count = read(descriptor, &record, ScoreRecordBytes);
        if (count <= 0) break;
        ++number;
        if (count < ScoreRecordBytes) {
            problems.Add(path + ": record " + std::to_string(number) + " is incomplete (" +
                               std::to_string(count) + " of " + std::to_string(ScoreRecordBytes) + " bytes); left out");
            break;
        }
        std::string problem = ScoreRecordProblem(record);
        if (!problem.empty()) {
            problems.Add(path + ": record " + std::to_string(number) + ": " + problem + "; left out");
            continue;
        }
        ScoreRow row = RowFromScore(record);
        JournalRun run;
        run.line = number;
        run.utcSeconds = number;  // the log's order is the order of the runs
        run.student = row.student;
        run.test = row.test;
        size_t first = row.percentage.find_first_not_of(' ');
        run.percentText = first == std::string::npos ? "" : row.percentage.substr(first);
        char* end = nullptr;
        run.percent = std::strtod(run.percentText.c_str(), &end);
        if (run.percentText.empty() || *end != '\0' || run.percent < 0 || run.percent > 100) {
            problems.Add(path + ": record " + std::to_string(number) + ": the percentage \"" + row.percentage +
                               "\" is not a number from 0 to 100; left out");
            continue;
        }
        run.rating = RatingTable[RatingOf(run.percent)].words;
        if (!PassesFilters(run, options.filters)) continue;
        std::string tooMany = builder.AddRun(run);
        if (!tooMany.empty()) {
            problems.Add(path + ": record " + std::to_string(number) + ": " + tooMany + "; left out");
            continue;
        }
        if (options.output == ReportOutput::Csv) out << RunRow(run, false, options.style);
    }
    close(descriptor);
    return true;
}

}  // namespace

int MakeReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& directory = options.directory;
    std::error_code notADirectory;
    if (!std::filesystem::is_directory(directory, notADirectory)) {
        err << Printable(directory) << ": not a directory; name the class directory that holds " << JournalName << "\n";
        return 1;
    }
    if (options.output == ReportOutput::Html && IsAClassFile(options.htmlPath, directory)) {
        err << Printable(options.htmlPath)
            << ": the journal, the score log or a test; name another file for the page\n";
        return 1;
    }
    ReportBuilder builder;
    Problems problems{err, {}, 0};
    std::int64_t runs = 0, firstDay = INT64_MAX, lastDay = INT64_MIN;
    std::string source, error;
    bool dated = true;
    if (options.output == ReportOutput::Csv) out << RunsTableStart(options.style);
    std::string journal = FindInDirectory(directory, JournalName);
    if (!journal.empty()) {
        auto onRun = [&](const JournalRun& run) {
            if (!PassesFilters(run, options.filters)) return;
            std::string tooMany = builder.AddRun(run);
            if (!tooMany.empty()) {
                problems.Add(journal + ":" + std::to_string(run.line) + ": " + tooMany + "; left out");
                return;
            }
            ++runs;
            firstDay = std::min(firstDay, run.localDay);
            lastDay = std::max(lastDay, run.localDay);
            if (options.output == ReportOutput::Csv) out << RunRow(run, true, options.style);
        };
        auto onDamage = [&](int line, const std::string& problem) {
            problems.Add(journal + ":" + std::to_string(line) + ": " + problem + "; left out");
        };
        if (!ReadJournal(journal, onRun, onDamage, error)) {
            err << Printable(journal) << ": cannot read it: " << error << "\n";
            return 1;
        }
        source = "From " + journal + ": " + std::to_string(runs) + (runs == 1 ? " run" : " runs");
        if (runs > 0) source += ", " + DateOfDay(firstDay) + " to " + DateOfDay(lastDay);
        source += ".";
    } else {
        dated = false;
        if (options.filters.hasSince || options.filters.hasUntil) {
            err << Printable(PathIn(directory, JournalName))
                << ": not there, so the runs have no dates and --since and "
                << "--until cannot apply\n";
            return 1;
        }
        std::string log = FindInDirectory(directory, ScoreLogName);
        if (log.empty()) {
            err << Printable(directory) << ": neither a journal " << JournalName << " nor a score log " << ScoreLogName
                << "; `quillora-tool new-log` creates both\n";
            return 1;
        }
        if (!ReadScoreLogRuns(log, builder, options, problems, out, error)) {
            err << Printable(log) << ": cannot read it: " << error << "\n";
            return 1;
        }
        source = "From the score log " + log + " alone: there is no journal " + JournalName +
                 ",\nso dates, weeks and the item analysis are unknown.";
    }

    std::map<std::string, std::string> fileKeys;
    for (const std::string& test : builder.TestNames()) {
        std::string key = KeyOfTestFile(directory, test);
        if (!key.empty()) fileKeys[UpperAscii(test)] = key;
    }
    Report report = builder.Finish(dated, fileKeys);
    if (options.output == ReportOutput::Csv) {
        if (!dated) err << Printable(source, true) << "\n";
        WriteReportCsvTables(report, options.filters.test, options.style, out);
    } else if (options.output == ReportOutput::Html) {
        std::ostringstream page;
        WriteReportHtml(report, source, problems.kept, problems.count, page);
        if (!WriteFileAtomically(options.htmlPath, page.str(), error)) {
            err << Printable(options.htmlPath) << ": cannot write it: " << error << "\n";
            return 1;
        }
        out << Printable(options.htmlPath) << ": the report, " << report.tests.size()
            << (report.tests.size() == 1 ? " test, " : " tests, ") << report.students.size()
            << (report.students.size() == 1 ? " student" : " students") << "\n";
    } else {
        out << Printable(source, true) << "\n";
        if (problems.count > 0)
            out << problems.count << (problems.count == 1 ? " line" : " lines")
                << " left out of the figures (listed on standard error).\n";
        out << "\n";
        // Names and tests come from the journal, which anyone who can append to it can forge:
        // on the teacher's terminal its texts are texts, never controls.
        std::ostringstream text;
        WriteReportText(report, text);
        out << Printable(text.str(), true);
    }
    return problems.count == 0 ? 0 : 1;
}
