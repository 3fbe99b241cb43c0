#include "report/report_csv.h"

#include "common/csv_writing.h"
#include "common/text_columns.h"

namespace {

ReportCell CountCell(std::int64_t value) { return {std::to_string(value), true}; }

std::string Title(const std::string& title, const CsvStyle& style) {
    // Appended to a named string: `"\n" + a temporary` gives a false -Wrestrict under GCC 12 at -O3.
    std::string text = "\n";
    text += ReportCsvRow({TextCell(title)}, style);
    return text;
}

std::string Header(const std::vector<std::string>& names, const CsvStyle& style) {
    std::vector<ReportCell> cells;
    for (const std::string& name : names) cells.push_back(TextCell(name));
    return ReportCsvRow(cells, style);
}

}  // namespace

ReportCell TextCell(const std::string& text) {
    bool formula = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
    return {formula ? "'" + text : text, false};
}

ReportCell NumberCell(double value, int decimals, const CsvStyle& style) {
    std::string text = Fixed(value, decimals);
    if (style.decimalComma)
        for (char& c : text)
            if (c == '.') c = ',';
    return {text, true};
}

std::string ReportCsvRow(const std::vector<ReportCell>& cells, const CsvStyle& style) {
    std::vector<std::string> texts;
    for (const ReportCell& cell : cells) texts.push_back(cell.text);
    return CsvRow(texts, style.delimiter);
}

std::string RunsTableStart(const CsvStyle& style) {
    return ReportCsvRow({TextCell("Runs")}, style) +
           Header({"finished", "account", "student", "test", "asked", "right", "percent", "rating", "answers", "key",
                   "seconds"},
                  style);
}

std::string RunRow(const JournalRun& run, bool dated, const CsvStyle& style) {
    if (!dated)
        return ReportCsvRow({TextCell(""), TextCell(""), TextCell(run.student), TextCell(run.test), TextCell(""),
                             TextCell(""), NumberCell(run.percent, 2, style), TextCell(run.rating)},
                            style);
    return ReportCsvRow({TextCell(run.finished), TextCell(run.account), TextCell(run.student), TextCell(run.test),
                         CountCell(run.asked), CountCell(run.right), NumberCell(run.percent, 2, style),
                         TextCell(run.rating), TextCell(run.answers), TextCell(run.key), CountCell(run.seconds)},
                        style);
}

void WriteReportCsvTables(const Report& report, const std::string& itemsOf, const CsvStyle& style, std::ostream& out) {
    std::vector<std::string> testHeads = {"test", "runs", "students", "mean", "median", "lowest", "highest"};
    for (const RatingRow& rating : RatingTable) testHeads.push_back(rating.words);
    out << Title("Per test", style) << Header(testHeads, style);
    for (const TestFigures& test : report.tests) {
        std::vector<ReportCell> cells = {TextCell(test.test), CountCell(test.runs), CountCell(test.students),
                                         NumberCell(test.mean, 2, style), NumberCell(test.median, 2, style),
                                         NumberCell(test.lowest, 2, style), NumberCell(test.highest, 2, style)};
        for (std::int64_t count : test.ratings) cells.push_back(CountCell(count));
        out << ReportCsvRow(cells, style);
    }

    out << Title("Per student", style)
        << Header({"student", "account", "runs", "mean", "weeks", "trend per week", "newest run"}, style);
    for (const StudentFigures& student : report.students) {
        std::vector<ReportCell> cells = {TextCell(student.student), TextCell(student.account), CountCell(student.runs),
                                         NumberCell(student.mean, 2, style),
                                         CountCell(std::int64_t(student.weeks.size())),
                                         student.hasTrend ? NumberCell(student.trendPerWeek, 2, style) : TextCell(""),
                                         TextCell(report.dated && !student.newest.empty() ? student.newest[0].finished
                                                                                          : "")};
        out << ReportCsvRow(cells, style);
    }

    if (itemsOf.empty()) return;
    for (const auto& [test, rows] : report.items) {
        if (UpperAscii(test) != UpperAscii(itemsOf)) continue;
        std::vector<std::string> heads = {"item", "key", "key in the file now", "runs", "facility", "upper 27%",
                                          "lower 27%", "discrimination", "point-biserial"};
        for (int c = 1; c <= ChoiceCount; ++c) heads.push_back("chose " + std::to_string(c));
        heads.push_back("flags");
        out << Title("Items of " + test, style) << Header(heads, style);
        for (const ItemRow& row : rows) {
            const ItemFigures& f = row.figures;
            std::string flags;
            for (const std::string& flag : f.flags) flags += (flags.empty() ? "" : "; ") + flag;
            auto optional = [&](bool has, double value) { return has ? NumberCell(value, 3, style) : TextCell(""); };
            std::vector<ReportCell> cells = {
                CountCell(f.item), {std::string(1, f.key), true},
                row.fileKey == '?' || row.fileKey == '-' ? TextCell("") : ReportCell{std::string(1, row.fileKey), true},
                CountCell(f.runs), NumberCell(f.facility, 3, style), optional(f.hasUpperLower, f.upperFacility),
                optional(f.hasUpperLower, f.lowerFacility), optional(f.hasUpperLower, f.upperLower),
                optional(f.hasPointBiserial, f.pointBiserial)};
            for (std::int64_t chosen : f.chosen) cells.push_back(CountCell(chosen));
            cells.push_back(TextCell(flags));
            out << ReportCsvRow(cells, style);
        }
    }
}
