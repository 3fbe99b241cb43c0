/*
 * Lays out the report's figures as padded columns, where the heads and the rows of a table must
 * use the same widths. Finish writes the source line first; WriteReportText then puts tests,
 * students and, for dated runs, the item analysis into a string, which passes through Printable as
 * a whole before it reaches the stream. The tables share no state and only read the finished
 * report. Some of the small formatters also serve the page's charts, so changing one changes both
 * outputs.
 */
#include "report/report_text.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "text/printable_text.h"
#include "common/text_columns.h"

namespace {

// The ratings by their distinctive word: SUPER WORD SCHOLAR. to SHAMEFUL WORD WIMP!
constexpr const char* RatingHeads[RatingCount] = {"Super", "Scholar", "Good", "So-so", "Poor", "Wimp"};

std::string Count(std::int64_t value) { return std::to_string(value); }

}  // namespace

// "9:05" or "1:02:03" for a run's length in seconds.
std::string Duration(std::int64_t seconds) {
    char text[32];
    // Hours appear only from 3600 seconds on: 3599 gives 59:59, while 3723 gives 1, 62 % 60 = 2
    // and 3, so 1:02:03. The casts match %lld whatever type std::int64_t is on the platform.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (long long)(seconds / 3600),
                      (long long)(seconds / 60 % 60), (long long)(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", (long long)(seconds / 60), (long long)(seconds % 60));
    return text;
}

std::string Signed(double value) {
    // Appended to a named string: a literal + a temporary gives a false -Wrestrict under GCC 12 at -O3.
    std::string text = value > 0 ? "+" : "";
    // Only the plus is added by hand; a minus already comes with the number.
    text += Fixed(value, 2);
    return text;
}

// Skips the separator at position 10: "2026-12-21T10:15:30" becomes "2026-12-21 10:15". A text
// shorter than 11 characters makes substr throw, so the student table calls this only for dated
// runs.
std::string FinishedMinute(const std::string& finished) { return finished.substr(0, 10) + " " + finished.substr(11, 5); }

std::string JoinedFlags(const std::vector<std::string>& flags) {
    std::string joined;
    // No flags give an empty string, which the facility chart relies on for its titles.
    for (const std::string& flag : flags) joined += (joined.empty() ? "" : "; ") + flag;
    return joined;
}

namespace {

void WriteTests(const Report& report, std::ostream& out) {
    out << "Per test\n"
        << Padded("Test", 8, false) << Padded("Runs", 8, true) << Padded("Students", 10, true) << Padded("Mean", 8, true)
        << Padded("Median", 8, true) << Padded("Lowest", 8, true) << Padded("Highest", 9, true)
        << Padded("SD", 7, true) << Padded("KR-20", 7, true) << "\n";
    for (const TestFigures& test : report.tests)
        out << Padded(FitText(test.test, 8), 8, false) << Padded(Count(test.runs), 8, true)
            << Padded(Count(test.students), 10, true) << Padded(Fixed(test.mean, 2), 8, true)
            << Padded(Fixed(test.median, 2), 8, true) << Padded(Fixed(test.lowest, 2), 8, true)
            << Padded(Fixed(test.highest, 2), 9, true) << Padded(Undefined(test.hasDeviation, test.deviation, 2), 7, true)
            << Padded(Undefined(test.hasReliability, test.reliability, 2), 7, true) << "\n";
    out << "\nRatings per test\n" << Padded("Test", 8, false);
    for (const char* head : RatingHeads) out << Padded(head, 9, true);
    out << "\n";
    for (const TestFigures& test : report.tests) {
        out << Padded(FitText(test.test, 8), 8, false);
        // The counts are printed in the order they are stored, under heads that carry no key of
        // their own; the two arrays must keep the same order.
        for (std::int64_t count : test.ratings) out << Padded(Count(count), 9, true);
        out << "\n";
    }
    // Times and trends need dated runs, so without them the section is left out, heads and all.
    if (!report.dated) return;
    out << "\nTimes per test (minutes:seconds a run) and trend\n"
        << Padded("Test", 8, false) << Padded("Quartile 1", 12, true) << Padded("Median", 9, true)
        << Padded("Quartile 3", 12, true) << Padded("Trend a week", 15, true) << "\n";
    // The quartiles are fractional and are rounded to whole seconds before formatting: 544.5
    // becomes 545, shown as 9:05. A test without a trend gets a dash, which is not the same as a
    // trend of 0.00.
    for (const TestFigures& test : report.tests)
        out << Padded(FitText(test.test, 8), 8, false)
            << Padded(Duration(std::llround(test.secondsQuartiles[0])), 12, true)
            << Padded(Duration(std::llround(test.secondsQuartiles[1])), 9, true)
            << Padded(Duration(std::llround(test.secondsQuartiles[2])), 12, true)
            << Padded(test.hasTrend ? Signed(test.trendPerWeek) : "—", 15, true) << "\n";
}

void WriteStudents(const Report& report, std::ostream& out) {
    out << "\nPer student" << (report.dated ? " (runs newest first)" : " (runs last in the log first)") << "\n";
    for (const StudentFigures& student : report.students) {
        std::string head = FitText(student.student.empty() ? "(no name)" : student.student, 40);
        if (!student.account.empty()) head += " (" + FitText(student.account, 12) + ")";
        head += ": " + Count(student.runs) + (student.runs == 1 ? " run" : " runs") + ", mean " +
                Fixed(student.mean, 2);
        out << "\n" << head << "\n";
        if (student.hasTrend)
            out << "  trend " << Signed(student.trendPerWeek) << " points a week over " << student.weeks.size()
                << " weeks\n";
        if (!student.weeks.empty()) {
            // The newest weeks that fit on one line, oldest of them first; how many older ones
            // are not shown.
            std::string weeks;
            size_t shown = 0;
            // Counts down from the newest week; testing before the decrement ends the loop at
            // index 0, where an unsigned `i >= 0` would never fail.
            for (size_t i = student.weeks.size(); i-- > 0;) {
                std::string one = DateOfDay(student.weeks[i].monday).substr(5) + " " + Fixed(student.weeks[i].mean, 1);
                // The 3 is the width of " | ". An entry such as "12-21 85.0" takes 10, so four
                // entries fill 49 and a fifth would make 62, over the limit. The first entry fits,
                // so the line is not left empty.
                if (TextWidth(weeks) + one.size() + 3 > 60) break;
                // Put in front, because the loop runs backwards while the line reads from old to
                // new.
                weeks = weeks.empty() ? one : one + " | " + weeks;
                ++shown;
            }
            out << "  weeks: " << weeks;
            if (shown < student.weeks.size())
                out << " (" << student.weeks.size() - shown << " older not shown)";
            out << "\n";
        }
        for (const JournalRun& run : student.newest) {
            // Without dates a run is told by its record number, in the same 16 columns that a day
            // and minute fill exactly.
            std::string when = report.dated ? FinishedMinute(run.finished) : "record " + std::to_string(run.line);
            std::string line = "  " + Padded(when, 16, false) + "  " + Padded(run.test, 8, false) +
                               Padded(run.percentText, 7, true) + "  " + Padded(run.rating, 19, false);
            if (report.dated)
                line += Padded(Count(run.right) + "/" + Count(run.asked), 6, true) + Padded(Duration(run.seconds), 9, true);
            out << line << "\n";
        }
        // `newest` may hold fewer runs than the student has, and the difference is reported. The
        // size is cast to a signed type so that the comparison and the subtraction do not mix
        // signs.
        if (student.runs > std::int64_t(student.newest.size()))
            out << "  ... and " << student.runs - std::int64_t(student.newest.size()) << " older runs\n";
    }
}

// `size` must not be zero; WriteItems calls this only when the upper and lower groups exist.
// Counts and size are fractional, so 2.7 of 5.4 gives 50%. Each value is padded to 5, which also
// sets it off from the words before it.
std::string Percentages(const double* chosen, double size) {
    std::string text;
    for (int c = 0; c < ChoiceCount; ++c) text += Padded(Fixed(100 * chosen[c] / size, 0) + "%", 5, true);
    return text;
}

void WriteItems(const std::string& test, const std::vector<ItemRow>& rows, std::ostream& out) {
    out << "\nItem analysis of " << test << "\n";
    out << Padded("Item", 4, true) << Padded("Key", 4, true) << Padded("Runs", 8, true) << Padded("Facil", 6, true)
        << Padded("Upper", 6, true) << Padded("Lower", 6, true) << Padded("Discr", 7, true)
        << Padded("Pt-bis", 8, true) << Padded("Chose 1", 8, true) << Padded("2", 7, true) << Padded("3", 7, true)
        << Padded("4", 7, true) << "\n";
    for (const ItemRow& row : rows) {
        const ItemFigures& f = row.figures;
        // The key is a single char, and the string constructor turns it into text that can be
        // padded.
        std::string line = Padded(Count(f.item), 4, true) + Padded(std::string(1, f.key), 4, true) +
                           Padded(Count(f.runs), 8, true) + Padded(Fixed(f.facility, 2), 6, true) +
                           Padded(Undefined(f.hasUpperLower, f.upperFacility, 2), 6, true) +
                           Padded(Undefined(f.hasUpperLower, f.lowerFacility, 2), 6, true) +
                           Padded(Undefined(f.hasUpperLower, f.upperLower, 2), 7, true) +
                           Padded(Undefined(f.hasPointBiserial, f.pointBiserial, 2), 8, true);
        // The first choice is one column wider to stand under its longer head, "Chose 1".
        for (int c = 0; c < ChoiceCount; ++c) line += Padded(Count(f.chosen[c]), c == 0 ? 8 : 7, true);
        out << line << "\n";
        // The wording is optional: without it the row shows its figures alone.
        if (row.text) {
            out << "     " << FitText(row.text->question, 75) << "\n";
            std::string choices;
            // Four choices of 15 with their numbers and gaps take 4 * 17 + 3 * 2 = 74, just within
            // the 75 allowed below; a longer cut would cost the last choice its end.
            for (int c = 0; c < ChoiceCount; ++c) choices += (c ? "  " : "") + std::to_string(c + 1) + " " + FitText(row.text->choices[c], 15);
            out << "     " << FitText(choices, 75) << "\n";
        }
        if (f.hasUpperLower)
            out << "     upper 27 % chose" << Percentages(f.upperChosen, f.groupSize) << ", lower 27 %"
                << Percentages(f.lowerChosen, f.groupSize) << "\n";
        // A file key of '?' gives no remark about the file, and '-' means the item is gone from
        // it. A difference from the file takes precedence: other keys among the runs are mentioned
        // only when this remark does not apply.
        if (row.fileKey != '?' && row.fileKey != f.key)
            out << "     key " << f.key << " in these runs; "
                << (row.fileKey == '-' ? std::string("the file now has no such item")
                                       : std::string("the file now has ") + row.fileKey)
                << "\n";
        else if (row.severalKeys)
            out << "     key " << f.key << " in these runs; other runs had another key\n";
        // Collects one output line of flags, its indent and mark included, until the next flag no
        // longer fits.
        std::string flags;
        for (const std::string& flag : f.flags) {
            std::string next = flags.empty() ? "     ! " + flag : flags + "; " + flag;
            // At 70 columns a flag of 12 would make 70 + 2 + 12 = 84, so the line is written out
            // and the flag opens a new one with its own mark.
            if (TextWidth(next) > 80) {
                out << flags << "\n";
                next = "     ! " + flag;
            }
            flags = next;
        }
        // Writes the last line, which the loop leaves pending.
        if (!flags.empty()) out << flags << "\n";
    }
}

}  // namespace

std::string Undefined(bool has, double value, int decimals) { return has ? Fixed(value, decimals) : "—"; }

void WriteReportText(const Report& report, std::ostream& out) {
    WriteTests(report, out);
    WriteStudents(report, out);
    // Undated runs end the report here, before the item analysis and the legend that explains its
    // columns.
    if (!report.dated) return;
    for (const auto& [test, rows] : report.items) WriteItems(test, rows, out);
    out << "\nSD: the standard deviation of the percentages. KR-20: the test's reliability.\n"
           "Facil: the share right. Upper, Lower: the share right in the best and the worst\n"
           "27 % of runs. Discr: Upper minus Lower. Pt-bis: the point-biserial correlation\n"
           "with the rest of the test. Chose: how many runs took each choice. \"—\": fewer\n"
           "than " << FewestRunsForFigures << " runs, or scores that do not differ; flags need "
        << FewestRunsForFigures << " runs as well.\n";
}

namespace {

// Does not override AddRun, so runs passing by are ignored and all output waits for Finish.
class TextReportWriter : public ReportWriter {
public:
    explicit TextReportWriter(std::ostream& out) : out_(out) {}

    int Finish(const Report& report, const ReportSource& source, std::ostream& err) override {
        (void)err;
        out_ << Printable(source.text, true) << "\n";
        if (source.problemCount > 0)
            out_ << source.problemCount << (source.problemCount == 1 ? " line" : " lines")
                 << " left out of the figures (listed on standard error).\n";
        out_ << "\n";
        // Names and tests come from the journal, which anyone who can append to it can forge:
        // on the teacher's terminal its texts are texts, never controls.
        std::ostringstream text;
        // Goes to a buffer first so that no table can write a journal text to the stream
        // unfiltered; a new section belongs inside WriteReportText for the same reason.
        WriteReportText(report, text);
        out_ << Printable(text.str(), true);
        return 0;
    }

private:
    // Held by reference: the stream must outlive the writer.
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<ReportWriter> MakeTextReportWriter(std::ostream& out) { return std::make_unique<TextReportWriter>(out); }
