// The report as one self-contained HTML page: an overview of the tests and the students first,
// then each test with its charts and item table, then each student.
#include "report/report_html.h"

#include <cmath>
#include <sstream>

#include "text/printable_text.h"
#include "common/tool_files.h"
#include "report/report_html_charts.h"
#include "common/text_columns.h"
#include "report/report_text.h"

namespace {

// Printed on A4 the overview comes first and no block is pushed whole onto the next page (that
// left the first page empty below the title); table headers repeat on every page (thead), and
// a row, a chart or a student's heading is never split.
constexpr const char* PageStyle = R"(
body { font: 11pt/1.4 sans-serif; color: #222; margin: 2em auto; max-width: 52em; padding: 0 1em; }
h1 { font-size: 1.6em; margin-bottom: .2em; } h2 { border-bottom: 1px solid #999; margin-top: 1.6em; }
h3 { margin: 1.2em 0 .3em; font-size: 1.05em; }
table { border-collapse: collapse; margin: .5em 0; font-size: .9em; }
th, td { padding: .15em .5em; border-bottom: 1px solid #ddd; text-align: right; vertical-align: top; }
th:first-child, td:first-child, td.text, th.text { text-align: left; }
td.flags { text-align: left; color: #a40; font-size: .9em; } table.items th:last-child, table.items th:nth-child(3), table.overview.students th:nth-child(2) { text-align: left; }
td small, th small { color: #555; }
td.question { text-align: left; min-width: 10em; } td.question .key { font-weight: bold; }
table.items { font-size: .8em; } table.items td.flags { min-width: 10em; } td.choice { white-space: nowrap; }
figure { margin: .6em 0; } figcaption { font-size: .85em; color: #555; }
svg { display: block; } svg text { font: 10px sans-serif; fill: #333; } svg text.axis-title { fill: #555; }
.bar { fill: #4a78b0; } .bar.flagged { fill: #c0392b; } .guide { stroke: #999; stroke-dasharray: 3 3; }
.axis, .tick { stroke: #333; } .week-line { fill: none; stroke: #2a7a3a; stroke-width: 2; } .point { fill: #2a7a3a; }
.trend-line { stroke: #a40; stroke-width: 1.5; stroke-dasharray: 6 3; }
.note { color: #555; } .problems { color: #a40; }
thead { display: table-header-group; } tr, figure, svg, .student-head { break-inside: avoid; }
@page { size: A4; margin: 15mm; }
@media print { body { margin: 0; max-width: none; font-size: 10pt; } h2, h3 { break-after: avoid; } }
)";

// The text is escaped here, so callers pass it raw; the class name goes in unescaped and has to be
// a plain literal.
std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + HtmlText(text) + "</td>";
}

// Names are written without escaping, so they must be fixed texts that hold no markup of their
// own.
std::string Head(std::initializer_list<const char*> names) {
    std::string row = "<thead><tr>";
    for (const char* name : names) row += std::string("<th>") + name + "</th>";
    return row + "</tr></thead>";
}

// The quartile is an index from 0 to 2, with 1 the median; seconds are rounded to whole ones
// before Duration formats them. Undated runs have no times and get a dash.
std::string Times(const TestFigures& test, int quartile) {
    return test.hasTimes ? Duration(std::llround(test.secondsQuartiles[quartile])) : "—";
}

// Writes one row per test and one per student. The cells follow the order of the names given to
// Head, so a column has to be added, moved or dropped in both places.
void Overview(const Report& report, std::ostream& out) {
    out << "<h2 id=\"overview\">Overview</h2>\n<table class=\"overview tests\">"
        << Head({"Test", "Runs", "Students", "Mean", "Median", "SD", "KR-20", "Median time", "Trend a week"}) << "<tbody>\n";
    for (const TestFigures& test : report.tests)
        out << "<tr>" << Cell(test.test) << Cell(std::to_string(test.runs)) << Cell(std::to_string(test.students))
            << Cell(Fixed(test.mean, 2)) << Cell(Fixed(test.median, 2))
            << Cell(Undefined(test.hasDeviation, test.deviation, 2)) << Cell(Undefined(test.hasReliability, test.reliability, 2))
            << Cell(Times(test, 1)) << Cell(test.hasTrend ? Signed(test.trendPerWeek) : "—") << "</tr>\n";
    out << "</tbody></table>\n<table class=\"overview students\">"
        << Head({"Student", "Account", "Runs", "Latest", "Best", "Mean", "Trend a week"}) << "<tbody>\n";
    // An empty name gets a placeholder, so that the row can still be recognised. The account is a
    // text cell, which matches the left-aligned second header that the style sheet gives this
    // table.
    for (const StudentFigures& student : report.students)
        out << "<tr>" << Cell(student.student.empty() ? "(no name)" : student.student) << Cell(student.account, "text")
            << Cell(std::to_string(student.runs)) << Cell(Fixed(student.latest, 2)) << Cell(Fixed(student.best, 2))
            << Cell(Fixed(student.mean, 2)) << Cell(student.hasTrend ? Signed(student.trendPerWeek) : "—") << "</tr>\n";
    out << "</tbody></table>\n";
}

// The question and its four choices, the key's in bold, where the test file beside the journal
// has the item under the key of these runs.
std::string QuestionCell(const ItemRow& row) {
    // The empty cell keeps the later columns under their headers.
    if (!row.text) return "<td class=\"question\"></td>";
    std::string cell = "<td class=\"question\">" + HtmlText(row.text->question) + "<br><small>";
    for (int c = 0; c < ChoiceCount; ++c) {
        // Choices count from 0 here but keys from '1': key '3' makes the choice at index 2 bold.
        // Key '0' makes none bold.
        bool key = row.figures.key == char('1' + c);
        cell += std::string(c ? " · " : "") + (key ? "<span class=\"key\">" : "") + std::to_string(c + 1) + " " +
                HtmlText(row.text->choices[c]) + (key ? "</span>" : "");
    }
    return cell + "</small></td>";
}

// Writes one row per item and key, so an item whose key changed between runs takes several rows.
// The style sheet aligns the third and the last column by position, so moving columns means
// changing it as well.
void ItemTable(const std::vector<ItemRow>& rows, std::ostream& out) {
    out << "<table class=\"items\">"
        << Head({"Item", "Key", "Question and choices", "Runs", "Facility", "Upper", "Lower", "Discr.", "Pt-bis.",
                 "1", "2", "3", "4", "Flags"})
        << "<tbody>\n";
    for (const ItemRow& row : rows) {
        const ItemFigures& f = row.figures;
        std::string flags = JoinedFlags(f.flags);
        // With key 2 in the runs and 3 in the file, the cell begins "key 2 in these runs, the file
        // now has 3", and the item's own flags follow after a semicolon. A '?' means the file was
        // not read, so there is nothing to compare.
        if (row.fileKey != '?' && row.fileKey != f.key)
            flags = std::string("key ") + f.key + " in these runs, the file now has " +
                    (row.fileKey == '-' ? std::string("no such item") : std::string(1, row.fileKey)) +
                    (flags.empty() ? "" : "; " + flags);
        out << "<tr>" << Cell(std::to_string(f.item)) << Cell(std::string(1, f.key)) << QuestionCell(row)
            << Cell(std::to_string(f.runs)) << Cell(Fixed(f.facility, 2))
            << Cell(Undefined(f.hasUpperLower, f.upperFacility, 2)) << Cell(Undefined(f.hasUpperLower, f.lowerFacility, 2))
            << Cell(Undefined(f.hasUpperLower, f.upperLower, 2)) << Cell(Undefined(f.hasPointBiserial, f.pointBiserial, 2));
        // The headers "1" to "4" are written out above, while this loop follows ChoiceCount; the
        // two have to change together.
        for (int c = 0; c < ChoiceCount; ++c) {
            out << "<td class=\"choice\">" << f.chosen[c];
            // The shares divide by the group size, so they are written only where the runs could
            // be split into an upper and a lower group. With groups of 10, of which 7 and 2 took
            // the choice, the line reads 70 / 20.
            if (f.hasUpperLower)
                out << "<br><small>" << Fixed(100 * f.upperChosen[c] / f.groupSize, 0) << " / "
                    << Fixed(100 * f.lowerChosen[c] / f.groupSize, 0) << "</small>";
            out << "</td>";
        }
        out << Cell(flags, "flags") << "</tr>\n";
    }
    out << "</tbody></table>\n<p class=\"note\">1–4: the runs that took each choice; below, the percentage of the "
           "upper / the lower 27 % that did. “—”: fewer than "
        << FewestRunsForFigures << " runs, or totals that do not differ.</p>\n";
}

// Writes the figures, the ratings and the distribution of a test whatever the source of the runs;
// the weekly chart, the item chart and the item table follow only where the report has data for
// them.
void TestSection(const Report& report, const TestFigures& test, std::ostream& out) {
    out << "<section class=\"test\">\n<h3>" << HtmlText(test.test) << "</h3>\n<table>"
        << Head({"Runs", "Students", "Mean", "Median", "Lowest", "Highest", "SD", "KR-20", "Time Q1", "Time median",
                 "Time Q3"})
        << "<tbody><tr>" << Cell(std::to_string(test.runs)) << Cell(std::to_string(test.students))
        << Cell(Fixed(test.mean, 2)) << Cell(Fixed(test.median, 2)) << Cell(Fixed(test.lowest, 2))
        << Cell(Fixed(test.highest, 2)) << Cell(Undefined(test.hasDeviation, test.deviation, 2))
        << Cell(Undefined(test.hasReliability, test.reliability, 2)) << Cell(Times(test, 0)) << Cell(Times(test, 1))
        << Cell(Times(test, 2)) << "</tr></tbody></table>\n<table><thead><tr>";
    // Headers come from RatingTable and counts from test.ratings, which AddRun indexes by the same
    // table, so both rows run in one order.
    for (const RatingRow& rating : RatingTable) out << "<th>" << HtmlText(rating.words) << "</th>";
    out << "</tr></thead><tbody><tr>";
    for (std::int64_t count : test.ratings) out << Cell(std::to_string(count));
    out << "</tr></tbody></table>\n";
    DistributionChart(test, out);
    // Finish leaves the weeks empty for undated runs, and the whole figure is then dropped,
    // caption included.
    if (!test.weeks.empty()) {
        out << "<figure><figcaption>Weekly mean";
        if (test.hasTrend) out << ", trend " << Signed(test.trendPerWeek) << " points a week (dashed)";
        out << "</figcaption>\n";
        WeeklyChart(test.weeks, test.hasTrend, test.trendPerWeek, "test", out);
        out << "</figure>\n";
    }
    // A test without item rows has no entry, as Finish erases it, hence find and the check against
    // end. The lookup uses the name as the figures spell it, the key under which Finish filed the
    // rows.
    auto items = report.items.find(test.test);
    if (report.dated && items != report.items.end() && !items->second.empty()) {
        FacilityChart(test.test, items->second, out);
        ItemTable(items->second, out);
    }
    out << "</section>\n";
}

// Writes the heading, the summary and the weekly chart as one block, then the table of the
// student's kept runs, newest first as Finish sorted them.
void StudentSection(const Report& report, const StudentFigures& student, std::ostream& out) {
    out << "<div class=\"student\">\n<div class=\"student-head\"><h3>"
        << HtmlText(student.student.empty() ? "(no name)" : student.student);
    if (!student.account.empty()) out << " <small>(" << HtmlText(student.account) << ")</small>";
    out << "</h3>\n<p>" << student.runs << (student.runs == 1 ? " run" : " runs") << ", mean "
        << Fixed(student.mean, 2);
    // The number of weeks is that of weeks with runs, not the time they span: runs in the first
    // and the fourth week read "over 2 weeks".
    if (student.hasTrend)
        out << ", trend " << Signed(student.trendPerWeek) << " points a week over " << student.weeks.size() << " weeks";
    out << "</p>\n";
    if (!student.weeks.empty()) WeeklyChart(student.weeks, student.hasTrend, student.trendPerWeek, "student", out);
    // The head block ends after the chart, not before it: the style sheet forbids a page break
    // inside it, so name, summary and chart print together while the table may run on.
    out << "</div>\n<table>"
        << (report.dated ? Head({"Finished", "Test", "Percent", "Rating", "Right", "Time"})
                         : Head({"Record", "Test", "Percent", "Rating"}))
        << "<tbody>\n";
    // Dated rows have six cells and undated ones four, to match the two headers above. An undated
    // run is named by its line number instead of its time.
    for (const JournalRun& run : student.newest) {
        out << "<tr>"
            << Cell(report.dated ? FinishedMinute(run.finished) : std::to_string(run.line))
            << Cell(run.test, "text") << Cell(run.percentText) << Cell(run.rating, "text");
        if (report.dated) out << Cell(std::to_string(run.right) + "/" + std::to_string(run.asked)) << Cell(Duration(run.seconds));
        out << "</tr>\n";
    }
    out << "</tbody></table>\n";
    // The mean covers all of the student's runs but the table just the kept ones: with 27 runs and
    // 20 kept, the note says "and 7 older runs".
    if (student.runs > std::int64_t(student.newest.size()))
        out << "<p class=\"note\">and " << student.runs - std::int64_t(student.newest.size()) << " older runs</p>\n";
    out << "</div>\n";
}

// Writes the report to a file and a one-line summary to the stream. It copies the path but holds
// the stream by reference, so the stream must outlive the writer.
class HtmlReportWriter : public ReportWriter {
public:
    HtmlReportWriter(const std::string& path, std::ostream& out) : path_(path), out_(out) {}

    int Finish(const Report& report, const ReportSource& source, std::ostream& err) override {
        // The page is built whole in memory first, so that the file is written in a single step
        // with its full content.
        std::ostringstream page;
        WriteReportHtml(report, source, page);
        std::string error;
        // On failure the reason goes to err, the summary is left out and the result is 1, against
        // 0 for a page that was written.
        if (!WriteFileAtomically(path_, page.str(), error)) {
            err << Printable(path_) << ": cannot write it: " << error << "\n";
            return 1;
        }
        out_ << Printable(path_) << ": the report, " << report.tests.size()
            << (report.tests.size() == 1 ? " test, " : " tests, ") << report.students.size()
            << (report.students.size() == 1 ? " student" : " students") << "\n";
        return 0;
    }

    std::string FileWritten() const override { return path_; }

private:
    std::string path_;
    std::ostream& out_;
};

}  // namespace

// Escapes text for use between tags and inside quoted attributes. Printable runs first, and its
// output is then read one character at a time, so the ampersand of an entity just added is not
// escaped again. The bytes of other characters pass through as they come.
std::string HtmlText(const std::string& text) {
    std::string out;
    // Control characters as the text report shows them ("\x1b"): the page is the journal's
    // texts, which anyone who can append to it can forge.
    for (char c : Printable(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

void WriteReportHtml(const Report& report, const ReportSource& source, std::ostream& out) {
    // The policy in the head blocks scripts, images and whatever else would be loaded, and allows
    // inline styles, which the style block needs. Anything new of that kind on the page needs a
    // change here too.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
           "<title>Test results</title>\n<style>" << PageStyle << "</style>\n</head>\n<body>\n<h1>Test results</h1>\n"
        << "<p class=\"note\">" << HtmlText(source.text) << "</p>\n";
    if (!source.problems.empty()) {
        out << "<details class=\"problems\"><summary>" << source.problemCount
            << (source.problemCount == 1 ? " line" : " lines") << " left out of the figures</summary><ul>\n";
        for (const std::string& problem : source.problems) out << "<li>" << HtmlText(problem) << "</li>\n";
        // The list may hold fewer texts than there were problems: with 130 counted and 100 kept,
        // the last entry says "and 30 more".
        if (source.problemCount > std::int64_t(source.problems.size()))
            out << "<li>and " << source.problemCount - std::int64_t(source.problems.size()) << " more</li>\n";
        out << "</ul></details>\n";
    }
    Overview(report, out);
    out << "<h2>Tests</h2>\n";
    // Sections follow the order of the report's vectors, the same as the rows of the overview.
    for (const TestFigures& test : report.tests) TestSection(report, test, out);
    out << "<h2>Students</h2>\n";
    for (const StudentFigures& student : report.students) StudentSection(report, student, out);
    out << "</body>\n</html>\n";
}

// Creating the writer touches no file; the page is written when Finish is called.
std::unique_ptr<ReportWriter> MakeHtmlReportWriter(const std::string& path, std::ostream& out) {
    return std::make_unique<HtmlReportWriter>(path, out);
}
