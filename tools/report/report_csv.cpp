// The CSV writer of the report: the runs table streamed as the runs are read, every other table
// from the figures.
#include "report/report_csv.h"

#include <algorithm>
#include <iterator>

#include "text/printable_text.h"
#include "common/csv_writing.h"
#include "common/text_columns.h"
#include "formats/journal_line.h"
#include "report/report_text.h"
#include "text/spreadsheet_guard.h"

namespace {

// The second field is true for numbers and false for text. Digits need no spreadsheet guard, so
// the value goes in as it is.
ReportCell CountCell(std::int64_t value) { return {std::to_string(value), true}; }

// A date as a spreadsheet takes it: ISO 8601, which it reads as a date in every locale.
ReportCell DateCell(std::int64_t day) { return {DateOfDay(day), false}; }

// Takes the character itself: '3' gives "3", not its character code.
ReportCell DigitCell(char digit) { return {std::string(1, digit), true}; }

// A figure that could not be computed leaves an empty cell, so that it is not mistaken for a real
// 0.
ReportCell OptionalCell(bool has, double value, int decimals, const CsvStyle& style) {
    return has ? NumberCell(value, decimals, style) : ReportCell{"", false};
}

// The names must stay in the order in which the methods of CsvReportWriter push their cells, since
// nothing checks one against the other. A new column means a change in both places. The vectors
// are static, so the returned reference stays valid.
const std::vector<std::string>& HeaderOf(ReportTable table) {
    // The runs table takes the journal's own column names, so AddRun has to write its fields in
    // the order of JournalColumns.
    static const std::vector<std::string> runs(std::begin(JournalColumns), std::end(JournalColumns));
    // The six rating columns come last and in RatingTable's order; Tests fills them by walking
    // test.ratings, which must have the same order and length.
    static const std::vector<std::string> tests = {
        "test",        "runs",           "students",        "mean",           "median",         "lowest",
        "highest",     "standard deviation", "KR-20",       "seconds lower quartile", "seconds median",
        "seconds upper quartile", "trend per week", RatingTable[0].words, RatingTable[1].words, RatingTable[2].words,
        RatingTable[3].words, RatingTable[4].words, RatingTable[5].words};
    static const std::vector<std::string> students = {"student", "account", "runs",  "latest", "best",
                                                      "mean",    "weeks",   "trend per week", "newest run"};
    // Four choices are written out here, while the rows loop to ChoiceCount: a different
    // ChoiceCount needs these names changed too.
    static const std::vector<std::string> items = {
        "test",     "item",     "key",      "key in the file now", "question", "choice 1", "choice 2",
        "choice 3", "choice 4", "runs",     "facility", "upper 27%", "lower 27%", "discrimination",
        "point-biserial", "chose 1", "chose 2", "chose 3", "chose 4", "flags"};
    static const std::vector<std::string> choices = {"test", "item",  "key",   "choice",      "text",
                                                     "runs", "chose", "share", "upper share", "lower share"};
    static const std::vector<std::string> weeks = {"student", "account", "test", "week", "runs", "mean"};
    switch (table) {
    case ReportTable::Runs: return runs;
    case ReportTable::Tests: return tests;
    case ReportTable::Students: return students;
    case ReportTable::Items: return items;
    case ReportTable::Choices: return choices;
    case ReportTable::Weeks: break;
    }
    return weeks;
}

// Expects AddRun for each run as it is read, then Finish once. Whichever comes first writes the
// header. The stream is held by reference and must outlive the writer.
class CsvReportWriter : public ReportWriter {
public:
    CsvReportWriter(ReportTable table, const CsvStyle& style, std::ostream& out) : table_(table), style_(style), out_(out) {}

    void AddRun(const JournalRun& run, bool dated) override {
        if (table_ != ReportTable::Runs) return;
        WriteHeader();
        if (!dated) {
            out_ << UndatedRunRow(run);
            return;
        }
        // A row a run, a million of them in a long journal: built in one reused string.
        row_.clear();
        // Tests for the guard first, so ordinary values go into the row without a guarded copy
        // being made. Each helper ends its field with the delimiter; the seconds, as the last
        // field, are appended by hand without one.
        auto text = [&](const std::string& value) {
            if (NeedsSpreadsheetGuard(value))
                AppendCsvField(row_, SpreadsheetText(value), style_.delimiter);  // the guard inside the quotes
            else
                AppendCsvField(row_, value, style_.delimiter);
            row_ += style_.delimiter;
        };
        auto count = [&](std::int64_t value) {
            row_ += std::to_string(value);
            row_ += style_.delimiter;
        };
        text(run.finished);
        text(run.account);
        text(run.student);
        text(run.test);
        count(run.asked);
        count(run.right);
        // Remembers where the percentage starts, so that the decimal comma touches this field
        // alone: "75.00" becomes "75,00" while a dot in a name before it stays. The field is not
        // quoted, so a style with a decimal comma needs some other delimiter.
        size_t percentAt = row_.size();
        row_ += run.percentText;  // "75.00", as the journal's reader wrote it
        if (style_.decimalComma) std::replace(row_.begin() + std::ptrdiff_t(percentAt), row_.end(), '.', ',');
        row_ += style_.delimiter;
        text(run.rating);
        // Answers and key are guarded without a test, as they are rows of digits: a spreadsheet
        // would read them as one number, drop a leading 0 and round a long one past fifteen
        // digits.
        for (const std::string* digits : {&run.answers, &run.key}) {
            row_ += FormulaGuard;
            row_ += *digits;
            row_ += style_.delimiter;
        }
        row_ += std::to_string(run.seconds);
        row_ += '\n';
        out_.write(row_.data(), std::streamsize(row_.size()));
    }

    int Finish(const Report& report, const ReportSource& source, std::ostream& err) override {
        // Gives a table without rows its header all the same.
        WriteHeader();
        // The note on the missing dates goes to err, so that out holds nothing but CSV. Damaged
        // records are not mentioned here; MakeReport turns their count into the exit code.
        if (!report.dated) err << Printable(source.text, true) << "\n";
        switch (table_) {
        // The rows of this table went out in AddRun.
        case ReportTable::Runs: break;
        case ReportTable::Tests: Tests(report); break;
        case ReportTable::Students: Students(report); break;
        case ReportTable::Items: Items(report); break;
        case ReportTable::Choices: Choices(report); break;
        case ReportTable::Weeks: Weeks(report); break;
        }
        return 0;
    }

private:
    // The header row, once, before the first row or alone.
    void WriteHeader() {
        if (headerWritten_) return;
        out_ << ReportTableHeader(table_, style_);
        headerWritten_ = true;
    }

    // A run of the score log, which holds only its student, test, percentage and rating.
    std::string UndatedRunRow(const JournalRun& run) const {
        return ReportCsvRow({TextCell(""), TextCell(""), TextCell(run.student), TextCell(run.test), TextCell(""),
                             TextCell(""), NumberCell(run.percent, 2, style_), TextCell(run.rating)},
                            style_);
    }

    void Tests(const Report& report) {
        for (const TestFigures& test : report.tests) {
            std::vector<ReportCell> cells = {TextCell(test.test), CountCell(test.runs), CountCell(test.students),
                                             NumberCell(test.mean, 2, style_), NumberCell(test.median, 2, style_),
                                             NumberCell(test.lowest, 2, style_), NumberCell(test.highest, 2, style_),
                                             OptionalCell(test.hasDeviation, test.deviation, 2, style_),
                                             OptionalCell(test.hasReliability, test.reliability, 3, style_)};
            // One flag covers the three quartiles: they are all given or all empty, and the
            // columns after them keep their place.
            for (double seconds : test.secondsQuartiles) cells.push_back(OptionalCell(test.hasTimes, seconds, 1, style_));
            cells.push_back(OptionalCell(test.hasTrend, test.trendPerWeek, 2, style_));
            for (std::int64_t count : test.ratings) cells.push_back(CountCell(count));
            out_ << ReportCsvRow(cells, style_);
        }
    }

    // The weeks column is the number of entries in student.weeks. The last column takes newest[0]
    // as the newest run, so that list must begin with it; undated runs leave the cell empty.
    void Students(const Report& report) {
        for (const StudentFigures& student : report.students)
            out_ << ReportCsvRow(
                {TextCell(student.student), TextCell(student.account), CountCell(student.runs),
                 NumberCell(student.latest, 2, style_), NumberCell(student.best, 2, style_),
                 NumberCell(student.mean, 2, style_), CountCell(std::int64_t(student.weeks.size())),
                 OptionalCell(student.hasTrend, student.trendPerWeek, 2, style_),
                 TextCell(report.dated && !student.newest.empty() ? student.newest[0].finished : "")},
                style_);
    }

    void Items(const Report& report) {
        for (const auto& [test, rows] : report.items)
            for (const ItemRow& row : rows) {
                const ItemFigures& f = row.figures;
                // A fileKey of '?' or '-' is not a digit and leaves the cell empty, while '0' is
                // written. row.text may be null, and then the question and choices are empty but
                // keep their columns.
                std::vector<ReportCell> cells = {
                    TextCell(test), CountCell(f.item), DigitCell(f.key),
                    row.fileKey == '?' || row.fileKey == '-' ? TextCell("") : DigitCell(row.fileKey),
                    TextCell(row.text ? row.text->question : "")};
                for (int c = 0; c < ChoiceCount; ++c) cells.push_back(TextCell(row.text ? row.text->choices[c] : ""));
                cells.insert(cells.end(), {CountCell(f.runs), NumberCell(f.facility, 3, style_),
                                           OptionalCell(f.hasUpperLower, f.upperFacility, 3, style_),
                                           OptionalCell(f.hasUpperLower, f.lowerFacility, 3, style_),
                                           OptionalCell(f.hasUpperLower, f.upperLower, 3, style_),
                                           OptionalCell(f.hasPointBiserial, f.pointBiserial, 3, style_)});
                for (std::int64_t chosen : f.chosen) cells.push_back(CountCell(chosen));
                cells.push_back(TextCell(JoinedFlags(f.flags)));
                out_ << ReportCsvRow(cells, style_);
            }
    }

    // Writes a row for each choice, so an item fills ChoiceCount rows that repeat its test,
    // number, key and runs.
    void Choices(const Report& report) {
        for (const auto& [test, rows] : report.items)
            for (const ItemRow& row : rows) {
                const ItemFigures& f = row.figures;
                for (int c = 0; c < ChoiceCount; ++c) {
                    // The group's choices are runs, in part fractions, and become shares here:
                    // 1.25 of a group of 3 gives 0.417. The test for a size above 0 is needed
                    // although OptionalCell would leave the cell empty, because its arguments are
                    // worked out before the call and groupSize is 0 without groups.
                    double size = f.groupSize;
                    out_ << ReportCsvRow(
                        {TextCell(test), CountCell(f.item), DigitCell(f.key), CountCell(c + 1),
                         TextCell(row.text ? row.text->choices[c] : ""), CountCell(f.runs), CountCell(f.chosen[c]),
                         NumberCell(f.runs ? double(f.chosen[c]) / double(f.runs) : 0, 3, style_),
                         OptionalCell(f.hasUpperLower, size > 0 ? f.upperChosen[c] / size : 0, 3, style_),
                         OptionalCell(f.hasUpperLower, size > 0 ? f.lowerChosen[c] / size : 0, 3, style_)},
                        style_);
                }
            }
    }

    // Two kinds of row share this table: a student's weeks leave the test empty, and a test's
    // weeks, written after them, leave student and account empty. The empty columns are what tells
    // them apart.
    void Weeks(const Report& report) {
        for (const StudentFigures& student : report.students)
            for (const WeekMean& week : student.weeks)
                out_ << ReportCsvRow({TextCell(student.student), TextCell(student.account), TextCell(""),
                                      DateCell(week.monday), CountCell(week.runs),
                                      NumberCell(week.mean, 2, style_)},
                                     style_);
        for (const TestFigures& test : report.tests)
            for (const WeekMean& week : test.weeks)
                out_ << ReportCsvRow({TextCell(""), TextCell(""), TextCell(test.test), DateCell(week.monday),
                                      CountCell(week.runs), NumberCell(week.mean, 2, style_)},
                                     style_);
    }

    ReportTable table_;
    CsvStyle style_;
    std::ostream& out_;
    // Cleared for each run but not freed, so its memory is used again.
    std::string row_;
    bool headerWritten_ = false;
};

}  // namespace

// Names, questions and choices come from files and could begin like a formula, so text cells go
// through SpreadsheetText.
ReportCell TextCell(const std::string& text) { return {SpreadsheetText(text), false}; }

// Numbers skip the text guard, so a negative one such as -0.150 stays a number in the spreadsheet.
// With a decimal comma it becomes -0,150.
ReportCell NumberCell(double value, int decimals, const CsvStyle& style) {
    std::string text = Fixed(value, decimals);
    if (style.decimalComma)
        for (char& c : text)
            if (c == '.') c = ',';
    return {text, true};
}

// Only the text of a cell reaches the CSV; its number mark has no effect here. Callers send the
// result straight to the stream and add no line end, so the row has to bring its own.
std::string ReportCsvRow(const std::vector<ReportCell>& cells, const CsvStyle& style) {
    std::vector<std::string> texts;
    for (const ReportCell& cell : cells) texts.push_back(cell.text);
    return CsvRow(texts, style.delimiter);
}

// Names pass through TextCell as the data does, so header and rows follow the same rules for
// guarding and delimiters.
std::string ReportTableHeader(ReportTable table, const CsvStyle& style) {
    std::vector<ReportCell> cells;
    for (const std::string& name : HeaderOf(table)) cells.push_back(TextCell(name));
    return ReportCsvRow(cells, style);
}

// The style is copied into the writer, but out is only referred to and has to live until Finish is
// done.
std::unique_ptr<ReportWriter> MakeCsvReportWriter(ReportTable table, const CsvStyle& style, std::ostream& out) {
    return std::make_unique<CsvReportWriter>(table, style, out);
}
