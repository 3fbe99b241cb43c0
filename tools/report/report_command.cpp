// quillora-tool report: what the results journal says about each test, student and item, as
// text, CSV or an HTML page; from the score log alone, undated, where there is no journal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "report/report_command.h"
#include "common/code_page_text.h"
#include "text/printable_text.h"
#include "report/report_output.h"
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

// The items of a test file as the report names them: the key digit as the journal writes it
// ('0' where the answer is no choice), the question and the choices. Empty when the file is
// missing or damaged.
std::vector<ItemText> ItemsOfTestFile(const std::string& directory, const std::string& test) {
    std::vector<ItemText> items;
    std::string path = FindInDirectory(directory, test + ".TST");
    if (path.empty()) return items;
    struct stat status {};
    std::string problem;
    int descriptor = OpenRegularForReading(path, true, status, problem);
    if (descriptor < 0) return items;
    TestItem item;
    for (int i = 0; i < MaxTestItems && read(descriptor, &item, TestItemBytes) == TestItemBytes; ++i) {
        ItemText text;
        text.key = JournalKeyDigit(item);
        text.question = PageBytesToText(item.Question.text, std::min<int>(item.Question.length, QuestionRoom));
        for (int c = 0; c < ChoiceCount; ++c)
            text.choices[c] = PageBytesToText(item.Choices[c].text, std::min<int>(item.Choices[c].length, ChoiceRoom));
        items.push_back(std::move(text));
    }
    close(descriptor);
    return items;
}

// What reading the runs gathered: the figures so far, the damage, the span of the dates.
struct RunReading {
    ReportBuilder builder;
    Problems problems;
    std::int64_t soundRuns = 0;  // before the filters
    std::int64_t firstDay = INT64_MAX, lastDay = INT64_MIN;
    bool dated = true;
    std::string source;  // the file the runs came from
};

// Hands a sound run to the figures and the writer when it passes the filters.
// `where` says where the run is ("QUARB.CSV:12"), for the rare run left out.
template <typename Where>
void TakeRun(const JournalRun& run, Where where, const ReportOptions& options, ReportWriter& writer,
             RunReading& reading) {
    ++reading.soundRuns;
    if (!PassesFilters(run, options.filters)) return;
    std::string tooMany = reading.builder.AddRun(run);
    if (!tooMany.empty()) {
        reading.problems.Add(where() + ": " + tooMany + "; left out");
        return;
    }
    reading.firstDay = std::min(reading.firstDay, run.localDay);
    reading.lastDay = std::max(reading.lastDay, run.localDay);
    writer.AddRun(run, reading.dated);
}

// The score log's records as undated runs, read one at a time; false when it cannot be read.
bool ReadScoreLogRuns(const std::string& path, const ReportOptions& options, ReportWriter& writer,
                      RunReading& reading, std::string& error) {
    Problems& problems = reading.problems;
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
        TakeRun(run, [&] { return path + ": record " + std::to_string(number); }, options, writer, reading);
    }
    close(descriptor);
    return true;
}

// Reads the journal's runs; false, said on err, when it cannot be read at all.
bool ReadJournalRuns(const std::string& journal, const ReportOptions& options, ReportWriter& writer,
                     RunReading& reading, std::ostream& err) {
    auto onRun = [&](const JournalRun& run) {
        TakeRun(run, [&] { return journal + ":" + std::to_string(run.line); }, options, writer, reading);
    };
    auto onDamage = [&](int line, const std::string& problem) {
        reading.problems.Add(journal + ":" + std::to_string(line) + ": " + problem + "; left out");
    };
    std::string error;
    if (!ReadJournal(journal, onRun, onDamage, error)) {
        err << Printable(journal) << ": cannot read it: " << error << "\n";
        return false;
    }
    std::int64_t runs = reading.builder.Runs();
    reading.source = "From " + journal + ": " + std::to_string(runs) + (runs == 1 ? " run" : " runs");
    if (runs > 0) reading.source += ", " + DateOfDay(reading.firstDay) + " to " + DateOfDay(reading.lastDay);
    reading.source += ".";
    return true;
}

// Reads the runs of the score log where there is no journal: undated, so no date filter applies.
bool ReadLogRuns(const std::string& directory, const ReportOptions& options, ReportWriter& writer,
                 RunReading& reading, std::ostream& err) {
    reading.dated = false;
    if (options.filters.hasSince || options.filters.hasUntil) {
        err << Printable(PathIn(directory, JournalName)) << ": not there, so the runs have no dates and --since and "
            << "--until cannot apply\n";
        return false;
    }
    std::string log = FindInDirectory(directory, ScoreLogName);
    if (log.empty()) {
        err << Printable(directory) << ": neither a journal " << JournalName << " nor a score log " << ScoreLogName
            << "; `quillora-tool new-log` creates both\n";
        return false;
    }
    std::string error;
    if (!ReadScoreLogRuns(log, options, writer, reading, error)) {
        err << Printable(log) << ": cannot read it: " << error << "\n";
        return false;
    }
    reading.source = "From the score log " + log + " alone: there is no journal " + JournalName +
                     ",\nso dates, weeks and the item analysis are unknown.";
    return true;
}

// The filters as the teacher gave them, for the line that says they matched nothing.
std::string FiltersSaid(const ReportFilters& filters) {
    std::string said;
    if (!filters.test.empty()) said += " --test " + filters.test;
    if (!filters.student.empty()) said += " --student " + filters.student;
    if (filters.hasSince) said += " --since " + DateOfDay(filters.sinceDay);
    if (filters.hasUntil) said += " --until " + DateOfDay(filters.untilDay);
    return said;
}

// True when the report's checks pass before anything is read: a class directory, and an output
// file that would not replace one of its files.
bool TargetsAreSound(const ReportOptions& options, const ReportWriter& writer, std::ostream& err) {
    std::error_code notADirectory;
    if (!std::filesystem::is_directory(options.directory, notADirectory)) {
        bool missing = notADirectory == std::errc::no_such_file_or_directory;
        err << Printable(options.directory) << ": " << (missing ? "no such directory" : "not a directory")
            << "; name the class directory that holds " << JournalName << "\n";
        return false;
    }
    std::string file = writer.FileWritten();
    if (!file.empty() && IsAClassFile(file, options.directory)) {
        err << Printable(file) << ": the journal, the score log or a test; name another file for the page\n";
        return false;
    }
    return true;
}

// Each tested test's items as its file now has them, by the name upper-cased.
std::map<std::string, std::vector<ItemText>> FileItems(const std::string& directory, const ReportBuilder& builder) {
    std::map<std::string, std::vector<ItemText>> items;
    for (const std::string& test : builder.TestNames()) {
        std::vector<ItemText> found = ItemsOfTestFile(directory, test);
        if (!found.empty()) items[UpperAscii(test)] = std::move(found);
    }
    return items;
}

}  // namespace

int MakeReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    // The one choice of output: every step below talks to the writer alone.
    std::unique_ptr<ReportWriter> writer = MakeReportWriter(options.output, out);
    if (!TargetsAreSound(options, *writer, err)) return 1;
    RunReading reading{ReportBuilder{}, Problems{err, {}, 0}, 0, INT64_MAX, INT64_MIN, true, ""};

    // The runs, from the journal where there is one, else from the score log, undated.
    std::string journal = FindInDirectory(options.directory, JournalName);
    bool read = journal.empty() ? ReadLogRuns(options.directory, options, *writer, reading, err)
                                : ReadJournalRuns(journal, options, *writer, reading, err);
    if (!read) return 1;

    // Filters that leave no run are said in one line, so an empty report is never taken for one.
    bool filtered = !FiltersSaid(options.filters).empty();
    if (filtered && reading.builder.Runs() == 0) {
        err << Printable((journal.empty() ? std::string(ScoreLogName) : journal) + ": none of its " +
                         std::to_string(reading.soundRuns) + " runs matches" + FiltersSaid(options.filters))
            << "\n";
        return 1;
    }

    // The figures, the items named by the test files beside the journal, and the output.
    std::map<std::string, std::vector<ItemText>> fileItems = FileItems(options.directory, reading.builder);
    Report report = reading.builder.Finish(reading.dated, fileItems);
    ReportSource source{reading.source, reading.problems.kept, reading.problems.count};
    if (writer->Finish(report, source, err) != 0) return 1;
    return reading.problems.count == 0 ? 0 : 1;
}
