#include "report/report_html.h"

#include <algorithm>
#include <cctype>

#include "common/text_columns.h"

namespace {

constexpr const char* PageStyle = R"(
body { font: 11pt/1.4 sans-serif; color: #222; margin: 2em auto; max-width: 48em; padding: 0 1em; }
h1 { font-size: 1.6em; margin-bottom: .2em; } h2 { border-bottom: 1px solid #999; margin-top: 1.6em; }
h3 { margin: 1.2em 0 .3em; font-size: 1.05em; }
table { border-collapse: collapse; margin: .5em 0; font-size: .9em; }
th, td { padding: .15em .5em; border-bottom: 1px solid #ddd; text-align: right; }
th:first-child, td:first-child, td.text { text-align: left; }
td.flags { text-align: left; color: #a40; font-size: .9em; }
figure { margin: .6em 0; } figcaption { font-size: .85em; color: #555; }
svg { display: block; } svg text { font: 10px sans-serif; fill: #333; }
.bar { fill: #4a78b0; } .bar.flagged { fill: #c0392b; } .guide { stroke: #999; stroke-dasharray: 3 3; }
.axis { stroke: #333; } .trend-line { fill: none; stroke: #2a7a3a; stroke-width: 2; } .point { fill: #2a7a3a; }
.note { color: #555; } .problems { color: #a40; }
section.test, div.student { break-inside: avoid; }
@page { size: A4; margin: 15mm; }
@media print { body { margin: 0; max-width: none; font-size: 10pt; } h2 { break-after: avoid; } }
)";

std::string Number(double value, int decimals) { return Fixed(value, decimals); }

std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + HtmlText(text) + "</td>";
}

std::string Id(const std::string& text) {
    std::string id;
    for (unsigned char c : text) id += std::isalnum(c) ? char(c) : '_';
    return id;
}

// Ten bars, one per tenth of the percentage scale, height by the runs in it.
void DistributionChart(const TestFigures& test, std::ostream& out) {
    std::int64_t most = 1;
    for (std::int64_t count : test.distribution) most = std::max(most, count);
    const int width = 420, height = 150, left = 30, bottom = 130, barWidth = 36;
    out << "<figure><figcaption>Score distribution: runs per 10 % band</figcaption>\n<svg class=\"distribution\" "
           "id=\"distribution-" << Id(test.test) << "\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">\n";
    out << "<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom << "\" x2=\"" << width - 5 << "\" y2=\""
        << bottom << "\"/>\n";
    for (int band = 0; band < 10; ++band) {
        double barHeight = 110.0 * double(test.distribution[band]) / double(most);
        int x = left + 4 + band * (barWidth + 2);
        out << "<rect class=\"bar\" x=\"" << x << "\" y=\"" << Number(bottom - barHeight, 1) << "\" width=\""
            << barWidth << "\" height=\"" << Number(barHeight, 1) << "\"><title>" << band * 10 << "-"
            << (band == 9 ? 100 : band * 10 + 9) << " %: " << test.distribution[band] << " runs</title></rect>\n";
        out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << bottom + 12 << "\" text-anchor=\"middle\">"
            << band * 10 << "</text>\n";
        if (test.distribution[band] > 0)
            out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << Number(bottom - barHeight - 3, 1)
                << "\" text-anchor=\"middle\">" << test.distribution[band] << "</text>\n";
    }
    out << "</svg></figure>\n";
}

// One bar per item (and key), its height the share right; flagged items in red with a mark,
// dashed guides at the too-hard and too-easy lines.
void FacilityChart(const std::string& test, const std::vector<ItemRow>& rows, std::ostream& out) {
    const int left = 30, bottom = 130, top = 20;
    int barWidth = rows.size() > 25 ? 10 : 16;
    int width = left + 10 + int(rows.size()) * (barWidth + 4);
    out << "<figure><figcaption>Facility of each item (share right); red: flagged; dashed: 20 % and 95 %"
           "</figcaption>\n<svg class=\"facility\" id=\"facility-" << Id(test) << "\" width=\"" << width
        << "\" height=\"150\" viewBox=\"0 0 " << width << " 150\" role=\"img\">\n";
    auto y = [&](double share) { return Number(bottom - share * (bottom - top), 1); };
    out << "<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom << "\" x2=\"" << width - 2 << "\" y2=\""
        << bottom << "\"/>\n";
    for (double guide : {0.20, 0.95})
        out << "<line class=\"guide\" x1=\"" << left << "\" y1=\"" << y(guide) << "\" x2=\"" << width - 2
            << "\" y2=\"" << y(guide) << "\"/><text x=\"2\" y=\"" << y(guide) << "\">" << int(guide * 100)
            << "%</text>\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemFigures& f = rows[i].figures;
        bool flagged = !f.flags.empty();
        int x = left + 6 + int(i) * (barWidth + 4);
        std::string flags;
        for (const std::string& flag : f.flags) flags += "; " + flag;
        out << "<rect class=\"bar" << (flagged ? " flagged" : "") << "\" x=\"" << x << "\" y=\"" << y(f.facility)
            << "\" width=\"" << barWidth << "\" height=\"" << Number(f.facility * (bottom - top), 1)
            << "\"><title>item " << f.item << " (key " << f.key << "): " << Number(f.facility * 100, 0) << " % right"
            << HtmlText(flags) << "</title></rect>\n";
        out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << bottom + 12 << "\" text-anchor=\"middle\">" << f.item
            << "</text>\n";
        if (flagged)
            out << "<text class=\"flag-mark\" x=\"" << x + barWidth / 2 << "\" y=\"" << Number(bottom - f.facility * (bottom - top) - 3, 1)
                << "\" text-anchor=\"middle\">!</text>\n";
    }
    out << "</svg></figure>\n";
}

void ItemTable(const std::vector<ItemRow>& rows, std::ostream& out) {
    out << "<table class=\"items\"><tr><th>Item</th><th>Key</th><th>Runs</th><th>Facility</th><th>Upper</th>"
           "<th>Lower</th><th>Discr.</th><th>Pt-bis.</th>";
    for (int c = 1; c <= ChoiceCount; ++c) out << "<th>" << c << "</th>";
    out << "<th>Flags</th></tr>\n";
    for (const ItemRow& row : rows) {
        const ItemFigures& f = row.figures;
        auto optional = [](bool has, double value) { return has ? Fixed(value, 2) : std::string("-"); };
        std::string flags;
        for (const std::string& flag : f.flags) flags += (flags.empty() ? "" : "; ") + flag;
        if (row.fileKey != '?' && row.fileKey != f.key)
            flags = std::string("key ") + f.key + " in these runs, the file now has " +
                    (row.fileKey == '-' ? std::string("no such item") : std::string(1, row.fileKey)) +
                    (flags.empty() ? "" : "; " + flags);
        out << "<tr>" << Cell(std::to_string(f.item)) << Cell(std::string(1, f.key)) << Cell(std::to_string(f.runs))
            << Cell(Fixed(f.facility, 2)) << Cell(optional(f.hasUpperLower, f.upperFacility))
            << Cell(optional(f.hasUpperLower, f.lowerFacility)) << Cell(optional(f.hasUpperLower, f.upperLower))
            << Cell(optional(f.hasPointBiserial, f.pointBiserial));
        for (std::int64_t chosen : f.chosen) out << Cell(std::to_string(chosen));
        out << Cell(flags, "flags") << "</tr>\n";
    }
    out << "</table>\n";
}

// The weekly means as a line over a 0-100 scale, a dot per week.
void TrendChart(const StudentFigures& student, std::ostream& out) {
    const int width = 420, height = 110, left = 30, right = 10, top = 10, bottom = 90;
    std::int64_t first = student.weeks.front().monday, last = student.weeks.back().monday;
    double span = double(std::max<std::int64_t>(last - first, 1));
    auto x = [&](std::int64_t monday) {
        return student.weeks.size() == 1 ? double(left + (width - left - right) / 2)
                                         : left + double(monday - first) / span * (width - left - right);
    };
    auto y = [&](double percent) { return bottom - percent / 100 * (bottom - top); };
    out << "<svg class=\"trend\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " "
        << height << "\" role=\"img\">\n<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom << "\" x2=\""
        << width - right << "\" y2=\"" << bottom << "\"/>\n";
    for (int percent : {0, 50, 100})
        out << "<text x=\"2\" y=\"" << Number(y(percent) + 3, 1) << "\">" << percent << "</text>\n";
    out << "<polyline class=\"trend-line\" points=\"";
    for (const WeekMean& week : student.weeks) out << Number(x(week.monday), 1) << "," << Number(y(week.mean), 1) << " ";
    out << "\"/>\n";
    for (const WeekMean& week : student.weeks)
        out << "<circle class=\"point\" cx=\"" << Number(x(week.monday), 1) << "\" cy=\"" << Number(y(week.mean), 1)
            << "\" r=\"3\"><title>week of " << DateOfDay(week.monday) << ": " << Fixed(week.mean, 1) << " % in "
            << week.runs << (week.runs == 1 ? " run" : " runs") << "</title></circle>\n";
    out << "<text x=\"" << left << "\" y=\"" << height - 4 << "\">" << DateOfDay(first) << "</text>\n";
    if (last != first)
        out << "<text x=\"" << width - right << "\" y=\"" << height - 4 << "\" text-anchor=\"end\">" << DateOfDay(last)
            << "</text>\n";
    out << "</svg>\n";
}

}  // namespace

std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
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

void WriteReportHtml(const Report& report, const std::string& source, const std::vector<std::string>& problems,
                     std::int64_t problemCount, std::ostream& out) {
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
           "<title>Test results</title>\n<style>" << PageStyle << "</style>\n</head>\n<body>\n<h1>Test results</h1>\n"
        << "<p class=\"note\">" << HtmlText(source) << "</p>\n";
    if (!problems.empty()) {
        out << "<details class=\"problems\"><summary>" << problemCount
            << (problemCount == 1 ? " line" : " lines") << " left out of the figures</summary><ul>\n";
        for (const std::string& problem : problems) out << "<li>" << HtmlText(problem) << "</li>\n";
        if (problemCount > std::int64_t(problems.size()))
            out << "<li>and " << problemCount - std::int64_t(problems.size()) << " more</li>\n";
        out << "</ul></details>\n";
    }
    out << "<h2>Tests</h2>\n";
    for (const TestFigures& test : report.tests) {
        out << "<section class=\"test\">\n<h3>" << HtmlText(test.test) << "</h3>\n<table><tr><th>Runs</th><th>Students"
            << "</th><th>Mean</th><th>Median</th><th>Lowest</th><th>Highest</th></tr>\n<tr>"
            << Cell(std::to_string(test.runs)) << Cell(std::to_string(test.students)) << Cell(Fixed(test.mean, 2))
            << Cell(Fixed(test.median, 2)) << Cell(Fixed(test.lowest, 2)) << Cell(Fixed(test.highest, 2))
            << "</tr></table>\n<table><tr>";
        for (const RatingRow& rating : RatingTable) out << "<th>" << HtmlText(rating.words) << "</th>";
        out << "</tr>\n<tr>";
        for (std::int64_t count : test.ratings) out << Cell(std::to_string(count));
        out << "</tr></table>\n";
        DistributionChart(test, out);
        auto items = report.items.find(test.test);
        if (report.dated && items != report.items.end() && !items->second.empty()) {
            FacilityChart(test.test, items->second, out);
            ItemTable(items->second, out);
        }
        out << "</section>\n";
    }
    out << "<h2>Students</h2>\n";
    for (const StudentFigures& student : report.students) {
        out << "<div class=\"student\">\n<h3>" << HtmlText(student.student.empty() ? "(no name)" : student.student);
        if (!student.account.empty()) out << " <small>(" << HtmlText(student.account) << ")</small>";
        out << "</h3>\n<p>" << student.runs << (student.runs == 1 ? " run" : " runs") << ", mean "
            << Fixed(student.mean, 2);
        if (student.hasTrend)
            out << ", trend " << (student.trendPerWeek > 0 ? "+" : "") << Fixed(student.trendPerWeek, 2)
                << " points a week over " << student.weeks.size() << " weeks";
        out << "</p>\n";
        if (!student.weeks.empty()) TrendChart(student, out);
        out << "<table><tr><th>" << (report.dated ? "Finished" : "Record") << "</th><th>Test</th><th>Percent</th>"
            << "<th>Rating</th>" << (report.dated ? "<th>Right</th><th>Seconds</th>" : "") << "</tr>\n";
        for (const JournalRun& run : student.newest) {
            out << "<tr>"
                << Cell(report.dated ? run.finished.substr(0, 10) + " " + run.finished.substr(11, 5)
                                     : std::to_string(run.line))
                << Cell(run.test, "text") << Cell(run.percentText) << Cell(run.rating, "text");
            if (report.dated)
                out << Cell(std::to_string(run.right) + "/" + std::to_string(run.asked)) << Cell(std::to_string(run.seconds));
            out << "</tr>\n";
        }
        out << "</table>\n";
        if (student.runs > std::int64_t(student.newest.size()))
            out << "<p class=\"note\">and " << student.runs - std::int64_t(student.newest.size()) << " older runs</p>\n";
        out << "</div>\n";
    }
    out << "</body>\n</html>\n";
}
