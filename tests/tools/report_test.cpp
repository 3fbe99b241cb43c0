// quillora-tool report: the figures of a journal worked out by hand, damaged lines, the CSV read
// back, the text within 80 columns, a key changed since a run, the score log alone.
#include <cmath>
#include <sstream>

#include "commands.h"
#include "common/code_page_text.h"
#include "formats/journal_line.h"
#include "formats/rating_table.h"
#include "import/csv_reading.h"
#include "report/journal_reading.h"
#include "report/report_csv.h"
#include "report/report_figures.h"
#include "tool_fixture.h"
#include "vocab/test_run.h"

namespace {

using ReportFixture = ToolFixture;

const std::string Header = std::string(JournalHeader) + "\n";

// The bytes of a UTF-8 text in the tool's code page (437 here), as the program holds a name.
std::string PageText(const std::string& utf8) {
    std::string bytes;
    TextFault fault;
    if (!Utf8ToPageBytes(utf8, bytes, fault)) throw std::invalid_argument("not in the code page: " + utf8);
    return bytes;
}

// One journal line as the program writes it, by the program's writer: the items carry the key
// (a "0" in it stands for an answer no key matches), the percentage and the rating follow from
// the answers as RunTest works them out. The student and test are UTF-8.
std::string Line(const std::string& finished, const std::string& student, const std::string& test,
                 const std::string& answers, const std::string& key, const std::string& account = "acc",
                 int seconds = 60) {
    int right = 0;
    for (size_t i = 0; i < answers.size(); ++i) right += key[i] != '0' && answers[i] == key[i];
    int asked = int(answers.size());
    CountedString<6> percent = MakePercentText(right, asked);
    std::string rating = std::string(" ") + RatingFor(WholePercentage(right, asked));
    return WrittenJournalLine(finished, account, PageText(student), PageText(test), answers,
                              key.substr(0, answers.size()), right, AsString(percent), rating, seconds);
}

// Ten runs of a five-item test with the key 12341, worked out by hand below.
//   run  answers  right per item   total
//   R1   12441    1 1 0 1 1        4
//   R2   12411    1 1 0 0 1        3
//   R3   12412    1 1 0 0 0        2
//   R4   12323    1 1 1 0 0        3
//   R5   12431    1 1 0 0 1        3
//   R6   12412    1 1 0 0 0        2
//   R7   11323    1 0 1 0 0        2
//   R8   13331    1 0 1 0 1        3
//   R9   11312    1 0 1 0 0        2
//   R10  14322    1 0 1 0 0        2
// The upper and lower groups hold round(0.27 x 10) = 3 runs. Upper: R1 (4) and the four runs
// of 3 (R2, R4, R5, R8) at 2/4 each. Lower: the five runs of 2 (R3, R6, R7, R9, R10) at 3/5 each.
const char* const HandRuns[10] = {"12441", "12411", "12412", "12323", "12431",
                                  "12412", "11323", "13331", "11312", "14322"};
// R1 to R10 took these many seconds.
const int HandSeconds[10] = {30, 45, 50, 60, 60, 75, 90, 100, 120, 600};

std::string HandJournal() {
    std::string journal = Header;
    for (int i = 0; i < 10; ++i) {
        char finished[32];
        std::snprintf(finished, sizeof finished, "2026-12-%02dT09:00:00+01:00", 1 + i);
        journal += Line(finished, "Student " + std::to_string(i + 1), "WORDS", HandRuns[i], "12341", "acc",
                        HandSeconds[i]);
    }
    return journal;
}

Report ReportOf(const std::string& journalPath, std::vector<std::string>* damage = nullptr,
                const ReportFilters& filters = {}, const std::map<std::string, std::vector<ItemText>>& fileItems = {}) {
    ReportBuilder builder;
    std::string error;
    EXPECT_TRUE(ReadJournal(
        journalPath, [&](const JournalRun& run) { if (PassesFilters(run, filters)) builder.AddRun(run); },
        [&](int line, const std::string& problem) {
            if (damage) damage->push_back(std::to_string(line) + ": " + problem);
        },
        error))
        << error;
    return builder.Finish(true, fileItems);
}

struct Expected {
    double facility, upper, lower, discrimination;
    bool hasPointBiserial;
    double pointBiserial;
    std::int64_t chosen[ChoiceCount];
    std::vector<std::string> flags;
};

TEST_F(ReportFixture, ItemFiguresAsWorkedOutByHand) {
    WriteFileBytes("QUARB.CSV", HandJournal());
    Report report = ReportOf("QUARB.CSV");
    ASSERT_EQ(report.items.count("WORDS"), 1u);
    const std::vector<ItemRow>& rows = report.items["WORDS"];
    ASSERT_EQ(rows.size(), 5u);
    // Point-biserial with the rest score (total minus the item):
    //   item 2: right R1-R6 rests 3,2,1,2,2,1 (mean 11/6), wrong R7-R10 rests 2,3,2,2 (mean 2.25);
    //     all rests mean 2, variance 44/10 - 4 = 0.4; r = (11/6 - 2.25) / sqrt(0.4) * sqrt(0.6 * 0.4)
    //     = -0.322749.
    //   item 5: right R1 R2 R5 R8 rests 3,2,2,2 (mean 2.25), wrong rests 2,3,2,2,2,2 (mean 13/6);
    //     mean 2.2, variance 50/10 - 4.84 = 0.16; r = (2.25 - 13/6) / 0.4 * sqrt(0.24) = 0.102062.
    //   items 3 and 4 the same way; item 1 has no wrong answer, so no correlation.
    const Expected expected[5] = {
        // Everyone right: too easy, no discrimination, three choices nobody took.
        {1.0, 1.0, 1.0, 0.0, false, 0, {10, 0, 0, 0},
         {"too easy", "discrimination below 0.1", "choices 2, 3 and 4 chosen by nobody"}},
        // Upper (1 + 3 x 1/2) / 3 = 0.8333; lower 2 x 3/5 / 3 = 0.4.
        {0.6, 2.5 / 3, 0.4, 2.5 / 3 - 0.4, true, -0.322749, {2, 6, 1, 1}, {}},
        // Upper R4 and R8 at 1/2: 1/3; lower R7 R9 R10 at 3/5: 0.6. The upper group took 4
        // (R1 + R2/2 + R5/2 = 2) more often than the key 3 (1). Rests: right 2,1,2,1,1
        // (mean 1.4), wrong 4,3,2,3,2 (mean 2.8); mean 2.1, variance 53/10 - 4.41 = 0.89;
        // r = (1.4 - 2.8) / sqrt(0.89) * 0.5 = -0.741999.
        {0.5, 1.0 / 3, 0.6, 1.0 / 3 - 0.6, true, -0.741999, {0, 0, 5, 5},
         {"negative discrimination", "choices 1 and 2 chosen by nobody",
          "the upper group took choice 4 more often than the key"}},
        // Only R1 right: too hard. Upper 1/3, lower 0. In the upper group choice 3 (R5/2 + R8/2)
        // ties the key (R1) and is no flag. Rests: right 3; wrong 3,2,3,3,2,2,3,2,2 (mean 22/9);
        // mean 2.5, variance 65/10 - 6.25 = 0.25; r = (3 - 22/9) / 0.5 * sqrt(0.09) = 0.333333.
        {0.1, 1.0 / 3, 0.0, 1.0 / 3, true, 0.333333, {4, 3, 2, 1}, {"too hard"}},
        // Upper (1 + 3 x 1/2) / 3, lower 0.
        {0.4, 2.5 / 3, 0.0, 2.5 / 3, true, 0.102062, {4, 4, 2, 0}, {"choice 4 chosen by nobody"}},
    };
    for (int i = 0; i < 5; ++i) {
        const ItemFigures& f = rows[size_t(i)].figures;
        SCOPED_TRACE("item " + std::to_string(i + 1));
        EXPECT_EQ(f.item, i + 1);
        EXPECT_EQ(f.key, "12341"[i]);
        EXPECT_EQ(f.runs, 10);
        EXPECT_NEAR(f.facility, expected[i].facility, 1e-9);
        ASSERT_TRUE(f.hasUpperLower);
        EXPECT_NEAR(f.upperFacility, expected[i].upper, 1e-9);
        EXPECT_NEAR(f.lowerFacility, expected[i].lower, 1e-9);
        EXPECT_NEAR(f.upperLower, expected[i].discrimination, 1e-9);
        EXPECT_EQ(f.hasPointBiserial, expected[i].hasPointBiserial);
        if (expected[i].hasPointBiserial) {
            EXPECT_NEAR(f.pointBiserial, expected[i].pointBiserial, 1e-6);
        }
        for (int c = 0; c < ChoiceCount; ++c) EXPECT_EQ(f.chosen[c], expected[i].chosen[c]) << "choice " << c + 1;
        EXPECT_EQ(f.flags, expected[i].flags);
    }

    // Per test: percentages 80 60 40 60 60 40 40 60 40 40.
    ASSERT_EQ(report.tests.size(), 1u);
    const TestFigures& test = report.tests[0];
    EXPECT_EQ(test.runs, 10);
    EXPECT_EQ(test.students, 10);
    EXPECT_NEAR(test.mean, 52.0, 1e-9);
    EXPECT_NEAR(test.median, 50.0, 1e-9);  // between the fifth (40) and the sixth (60)
    EXPECT_NEAR(test.lowest, 40.0, 1e-9);
    EXPECT_NEAR(test.highest, 80.0, 1e-9);
    const std::int64_t ratings[6] = {0, 0, 1, 0, 4, 5};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(test.ratings[r], ratings[r]) << RatingTable[r].words;
    const std::int64_t distribution[10] = {0, 0, 0, 0, 5, 0, 4, 0, 1, 0};
    for (int band = 0; band < 10; ++band) EXPECT_EQ(test.distribution[band], distribution[band]) << band;

    // The standard deviation (n - 1): deviations from 52 are 28, 8, -12, 8, 8, -12, -12, 8, -12,
    // -12; squares 784 + 4 x 64 + 5 x 144 = 1760; sqrt(1760 / 9) = 13.984118.
    ASSERT_TRUE(test.hasDeviation);
    EXPECT_NEAR(test.deviation, 13.984118, 1e-6);
    // KR-20: k = 5 items; p = 1.0, 0.6, 0.5, 0.1, 0.4, so the sum of p q = 0 + 0.24 + 0.25 + 0.09 +
    // 0.24 = 0.82; the numbers right 4 3 2 3 3 2 2 3 2 2 have mean 2.6 and variance (over n)
    // 72 / 10 - 6.76 = 0.44; KR-20 = 5 / 4 x (1 - 0.82 / 0.44) = -1.079545 (items that pull
    // against each other, as items 2 and 3 do).
    ASSERT_TRUE(test.hasReliability);
    EXPECT_NEAR(test.reliability, -1.079545, 1e-6);
    // Times 30 45 50 60 60 75 90 100 120 600 s: the quartile at 0.25 x 9 = 2.25 is 50 + 0.25 x 10
    // = 52.5; the median at 4.5 is (60 + 75) / 2 = 67.5; the upper quartile at 6.75 is 90 + 0.75 x
    // 10 = 97.5 (as pandas' quantile and a spreadsheet's QUARTILE take them).
    ASSERT_TRUE(test.hasTimes);
    EXPECT_NEAR(test.secondsQuartiles[0], 52.5, 1e-9);
    EXPECT_NEAR(test.secondsQuartiles[1], 67.5, 1e-9);
    EXPECT_NEAR(test.secondsQuartiles[2], 97.5, 1e-9);
    // Item 3 (key 3), choices in the groups of 3 runs. Upper: R1 took 4; R2, R4, R5, R8 count
    // 1/2 each and took 4, 3, 4, 3: choice 3 1, choice 4 2, so 33 % and 67 %. Lower: R3, R6,
    // R7, R9, R10 count 3/5 each and took 4, 4, 3, 3, 3: choice 3 1.8, choice 4 1.2, so 60 %
    // and 40 %.
    const ItemFigures& item3 = rows[2].figures;
    EXPECT_NEAR(item3.groupSize, 3, 1e-9);
    const double upper[4] = {0, 0, 1, 2}, lower[4] = {0, 0, 1.8, 1.2};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(item3.upperChosen[c], upper[c], 1e-9) << c + 1;
        EXPECT_NEAR(item3.lowerChosen[c], lower[c], 1e-9) << c + 1;
    }
}

// Ten runs that all have the same total (one of two right: half took 11, half 22 against the
// key 12): the groups cannot be told apart and nothing correlates, so item 1 shows no
// discrimination, no point-biserial (formerly -1.000 for every item) and no flag of either
// (a choice nobody took is still one);
// KR-20 needs scores that differ; the standard deviation of ten runs of 50.00 is 0.
// Three runs of another test are fewer than FewestRunsForFigures (10): no groups, no
// correlation, no KR-20, no flags, though the facility and the deviation are there.
TEST_F(ReportFixture, FiguresThatCannotBeToldShowAsUndefined) {
    std::string journal = Header;
    for (int i = 0; i < 10; ++i)
        journal += Line("2026-12-01T09:00:00+01:00", "S" + std::to_string(i), "SAME", i % 2 ? "11" : "22", "12");
    for (int i = 0; i < 3; ++i)
        journal += Line("2026-12-01T09:00:00+01:00", "S" + std::to_string(i), "FEW", i ? "1" : "2", "1");
    WriteFileBytes("QUARB.CSV", journal);
    Report report = ReportOf("QUARB.CSV");
    ASSERT_EQ(report.tests.size(), 2u);
    const TestFigures& few = report.tests[0];
    const TestFigures& same = report.tests[1];
    EXPECT_EQ(same.test, "SAME");
    ASSERT_TRUE(same.hasDeviation);
    EXPECT_NEAR(same.deviation, 0, 1e-12);
    EXPECT_FALSE(same.hasReliability);
    // Few: 100, 100, 0: mean 66.67, deviations 33.3, 33.3, -66.7; sqrt(6666.67 / 2) = 57.735.
    ASSERT_TRUE(few.hasDeviation);
    EXPECT_NEAR(few.deviation, 57.735027, 1e-6);
    EXPECT_FALSE(few.hasReliability);
    for (const char* test : {"SAME", "FEW"}) {
        for (const ItemRow& row : report.items[test]) {
            SCOPED_TRACE(std::string(test) + " item " + std::to_string(row.figures.item));
            EXPECT_FALSE(row.figures.hasUpperLower);
            EXPECT_FALSE(row.figures.hasPointBiserial);
            // Ten runs are enough for the flags that need no groups.
            EXPECT_EQ(row.figures.flags, std::string(test) == "SAME"
                                             ? std::vector<std::string>{"choices 3 and 4 chosen by nobody"}
                                             : std::vector<std::string>{});
        }
    }
    EXPECT_NEAR(report.items["SAME"][0].figures.facility, 0.5, 1e-12);
    EXPECT_EQ(report.items["SAME"][0].figures.enoughRuns, true);
    EXPECT_EQ(report.items["FEW"][0].figures.enoughRuns, false);
    // The text shows them as "—".
    ToolRun run = RunTool({"report", "--test", "SAME"});
    EXPECT_NE(run.out.find("   1   1      10  0.50     —     —      —       —       5      5      0      0\n"),
              std::string::npos)
        << run.out;
}

TEST_F(ReportFixture, AStudentsRunsNewestFirstWithTheTrendOverTheWeeks) {
    // Mondays 2026-11-30, 12-07, 12-14; the offsets put the last two runs in UTC order
    // against their written order.
    WriteFileBytes("QUARB.CSV", Header + Line("2026-11-30T10:00:00+01:00", "Ann Lee", "WORDS", "1111", "1122") +
                                    Line("2026-12-02T10:00:00+01:00", "Ann Lee", "WORDS", "1112", "1122") +
                                    Line("2026-12-08T10:00:00+01:00", "Ann Lee", "WORDS", "1122", "1122") +
                                    Line("2026-12-14T09:00:00-05:00", "Ann Lee", "WORDS", "1122", "1122") +
                                    Line("2026-12-14T12:00:00+01:00", "Ann Lee", "WORDS", "2222", "1122", "ann2"));
    Report report = ReportOf("QUARB.CSV");
    ASSERT_EQ(report.students.size(), 1u);
    const StudentFigures& ann = report.students[0];
    EXPECT_EQ(ann.runs, 5);
    EXPECT_EQ(ann.account, "acc");  // the newest run, 14:00 UTC, is the one at -05:00
    std::vector<int> lines;
    for (const JournalRun& run : ann.newest) lines.push_back(run.line);
    EXPECT_EQ(lines, (std::vector<int>{5, 6, 4, 3, 2}));
    // Weeks: 50 and 75 (mean 62.5), 100, then 100 and 50 (75): slope by least squares over
    // x = 0, 1, 2: (75 - 62.5) / 2 = 6.25 points a week.
    ASSERT_EQ(ann.weeks.size(), 3u);
    EXPECT_EQ(DateOfDay(ann.weeks[0].monday), "2026-11-30");
    EXPECT_NEAR(ann.weeks[0].mean, 62.5, 1e-9);
    EXPECT_NEAR(ann.weeks[1].mean, 100, 1e-9);
    EXPECT_NEAR(ann.weeks[2].mean, 75, 1e-9);
    ASSERT_TRUE(ann.hasTrend);
    EXPECT_NEAR(ann.trendPerWeek, 6.25, 1e-9);
}

TEST_F(ReportFixture, FiltersByTestStudentAndDates) {
    WriteFileBytes("QUARB.CSV", Header + Line("2026-12-01T10:00:00+01:00", "Ann Lee", "WORDS", "12", "12") +
                                    Line("2026-12-05T23:30:00+01:00", "Bob Ray", "words", "11", "12") +
                                    Line("2026-12-09T00:10:00+01:00", "Ann Lee", "VERBS", "22", "12") +
                                    Line("2026-12-12T10:00:00+01:00", "ann lee", "WORDS", "21", "12"));
    struct Case {
        ReportFilters filters;
        std::int64_t runs;
    };
    std::int64_t dec5 = 0, dec9 = 0;
    ASSERT_TRUE(DayOfDate("2026-12-05", dec5) && DayOfDate("2026-12-09", dec9));
    const Case cases[] = {
        {{"words", "", false, false, 0, 0}, 3},   // the name ignoring case
        {{"", "ANN", false, false, 0, 0}, 3},     // a part of the name ignoring case
        {{"", "", true, true, dec5, dec9}, 2},    // both days included, by the local date
        {{"WORDS", "ann", true, false, dec5, 0}, 1},
        {{"NOUNS", "", false, false, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Report report = ReportOf("QUARB.CSV", nullptr, c.filters);
        std::int64_t runs = 0;
        for (const TestFigures& test : report.tests) runs += test.runs;
        EXPECT_EQ(runs, c.runs) << c.filters.test << "/" << c.filters.student;
    }
}

TEST_F(ReportFixture, DamagedLinesAreReportedWithTheirLineAndLeftOut) {
    std::string good = Line("2026-12-01T10:00:00+01:00", "Ann", "WORDS", "12", "12");
    std::string journal = Header + good +
                          "2026-12-01T10:00:00+01:00,acc,Ann,WORDS,2,2,100.00\n" +                          // 3
                          "2026-12-31T25:00:00+01:00,acc,Ann,WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12,6\n" +  // 4
                          "2026-02-30T10:00:00+01:00,acc,Ann,WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12,6\n" +  // 5
                          "2026-12-01T10:00:00+01:00,acc,Ann,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,15,12,6\n" +  // 6
                          "2026-12-01T10:00:00+01:00,acc,Ann,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,1,12,6\n" +   // 7
                          "2026-12-01T10:00:00+01:00,acc,Ann,WORDS,2,2,50.00,SHAMEFUL WORD WIMP!,11,12,6\n" +  // 8
                          "2026-12-01T10:00:00+01:00,acc,\"Ann \"x\",WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12,6\n" +
                          "  " + good.substr(0, good.size() - 1) + "  \n" +  // 10: blanks at the ends are trimmed
                          "2026-12-01T10:00:00+01:00,acc,\"Ann\nLee\",WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12,6\n" +
                          "2026-12-01T10:00:00+01:00,acc,Ann,WORDS,2,2,100.00,SUPER WORD SCHOLAR.,12,12";  // 13
    WriteFileBytes("QUARB.CSV", journal);
    std::vector<std::string> damage;
    Report report = ReportOf("QUARB.CSV", &damage);
    EXPECT_EQ(damage, (std::vector<std::string>{
                          "3: 7 fields where 11 belong (" + std::string(JournalHeader) + ")",
                          "4: finished: \"2026-12-31T25:00:00+01:00\" is not a date and time like "
                          "2026-12-21T09:14:03+01:00",
                          "5: finished: \"2026-02-30T10:00:00+01:00\" is not a date and time like "
                          "2026-12-21T09:14:03+01:00",
                          "6: answers: \"15\" holds digits other than 1-4",
                          "7: answers: 1 digits where asked is 2",
                          "8: right: 2, but the answers match the key 1 times",
                          "9: a character after the closing quote of field 3",
                          "13: the line is cut short: it has no line end",
                      }));
    ASSERT_EQ(report.tests.size(), 1u);
    EXPECT_EQ(report.tests[0].runs, 3);  // lines 2, 10 and the quoted line break of 11
    ASSERT_EQ(report.students.size(), 2u);
    EXPECT_EQ(report.students[0].student, "Ann");
    EXPECT_EQ(report.students[1].student, "Ann\nLee");
}

TEST_F(ReportFixture, RunsBeyondTheTestsAndStudentsItHasRoomForAreReportedAndLeftOut) {
    std::string journal = Header;
    for (size_t i = 0; i <= MostTests; ++i)
        journal += Line("2026-12-01T10:00:00+01:00", "Ann", 'T' + std::to_string(i), "1", "1");
    journal += Line("2026-12-01T10:00:00+01:00", "Ann", "T0", "1", "1");  // a test it has
    WriteFileBytes("QUARB.CSV", journal);
    ReportOptions options;
    std::ostringstream out, err;
    EXPECT_EQ(MakeReport(options, out, err), 1);
    EXPECT_EQ(err.str(), "QUARB.CSV:" + std::to_string(MostTests + 2) + ": a test beyond the first " +
                             std::to_string(MostTests) + " in the journal; left out\n");
    EXPECT_NE(out.str().find("From QUARB.CSV: " + std::to_string(MostTests + 1) + " runs"), std::string::npos);
}

TEST_F(ReportFixture, ARunCutShortInsideAQuotedNameLosesNoLaterRun) {
    // The program completes a cut-short last line with a line break before it appends, so the
    // open quote of line 3 must not swallow lines 4 to 6 (line 5's quoted name closes it).
    std::string good = Line("2026-12-01T10:00:00+01:00", "Ann", "WORDS", "12", "12");
    std::string quoted = Line("2026-12-02T10:00:00+01:00", "Lee, \"Bo\"", "WORDS", "11", "12");
    std::string journal = Header + good + "2026-12-01T10:00:00+01:00,acc,\"Ray, Ti\n" + good + quoted + good +
                          "2026-12-03T10:00:00+01:00,acc,\"Cut\n" + "2026-12-03T10:00:00+01:00,acc,\"Cut again";
    WriteFileBytes("QUARB.CSV", journal);
    std::vector<std::string> damage;
    Report report = ReportOf("QUARB.CSV", &damage);
    const std::string open = ": a quoted field is left open at the end of the line (cut short?); the next line is read on its own";
    EXPECT_EQ(damage, (std::vector<std::string>{"3" + open, "7" + open,
                                                "8: a quoted field is not closed: the line is cut short"}));
    ASSERT_EQ(report.tests.size(), 1u);
    EXPECT_EQ(report.tests[0].runs, 4);
    ASSERT_EQ(report.students.size(), 2u);
    EXPECT_EQ(report.students[1].student, "Lee, \"Bo\"");
    EXPECT_EQ(report.students[1].newest.at(0).line, 5);
}

// A CSV text back into rows of cells, by the tool's own RFC 4180 reader.
std::vector<std::vector<std::string>> Cells(const std::string& csv, char delimiter) {
    std::vector<CsvRecord> records;
    CsvFault fault;
    EXPECT_TRUE(ReadCsv(csv, records, fault, delimiter)) << fault.message;
    std::vector<std::vector<std::string>> rows;
    for (const CsvRecord& record : records) rows.push_back(record.fields);
    return rows;
}

TEST_F(ReportFixture, CsvReadBackGivesTheCellsWithFormulasMadeInert) {
    std::string journal = Header;
    const char* names[] = {"=HYPERLINK(\"http://x\",\"y\")", "+1 555", "-minus", "@sum", "○Tab", "♪Return",
                           "Zoë; \"quoted\", plain"};
    for (int i = 0; i < 7; ++i)
        journal += Line("2026-12-0" + std::to_string(i + 1) + "T10:00:00+01:00", names[i], "WORDS",
                        i % 2 ? "12" : "21", "12");
    // The name box types no control character, so a tab or a carriage return in a name comes of
    // a journal edited by hand; in quotes, as any other field holding one.
    for (auto [glyph, edited] : {std::pair<std::string, std::string>{"○Tab", "\"\tTab\""}, {"♪Return", "\"\rReturn\""}})
        journal.replace(journal.find(glyph), glyph.size(), edited);
    WriteFileBytes("QUARB.CSV", journal);
    for (char delimiter : {',', ';', '\t'}) {
        ReportOptions options;
        options.output.output = ReportOutput::Csv;
        options.filters.test = "WORDS";
        options.output.style = {delimiter, delimiter != ','};
        std::ostringstream out, err;
        ASSERT_EQ(MakeReport(options, out, err), 0) << err.str();
        auto rows = Cells(out.str(), delimiter);
        SCOPED_TRACE(std::string("delimiter ") + delimiter);
        // The runs table alone, its header first.
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[0][0], "finished");
        // The journal's blanks at the ends of a field are trimmed, the tab of "\tTab" with them.
        const char* inert[] = {"'=HYPERLINK(\"http://x\",\"y\")", "'+1 555", "'-minus", "'@sum", "Tab", "'\rReturn",
                               "Zoë; \"quoted\", plain"};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(rows[size_t(1 + i)][2], inert[i]);
            EXPECT_EQ(rows[size_t(1 + i)][6], delimiter == ',' ? (i % 2 ? "100.00" : "0.00") : (i % 2 ? "100,00" : "0,00"));
            EXPECT_EQ(rows[size_t(1 + i)][8], i % 2 ? "'12" : "'21");  // text in a spreadsheet, as the journal's
            EXPECT_EQ(rows[size_t(1 + i)][9], "'12");
        }
        options.output.table = ReportTable::Items;
        std::ostringstream items;
        ASSERT_EQ(MakeReport(options, items, err), 0) << err.str();
        rows = Cells(items.str(), delimiter);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][0], "test");
        const std::vector<std::string>& item1 = rows[1];
        // Item 1: right in the three runs that answered 12, wrong in four; seven runs are too
        // few for the groups and the correlation, which stay empty cells.
        std::string point = delimiter == ',' ? "." : ",";
        EXPECT_EQ(item1[0], "WORDS");
        EXPECT_EQ(item1[1], "1");
        EXPECT_EQ(item1[10], "0" + point + "429");
        EXPECT_EQ(item1[13], "");
        EXPECT_EQ(item1[14], "");
        EXPECT_EQ(item1[15], "3");
        EXPECT_EQ(item1[16], "4");
        EXPECT_EQ(item1[19], "");  // no flags from seven runs
    }
}

TEST(ReportCells, TextThatASpreadsheetWouldTakeForAFormulaIsMadeInert) {
    const std::pair<const char*, const char*> cases[] = {
        {"=1+2", "'=1+2"}, {"+1", "'+1"}, {"-1", "'-1"}, {"@A1", "'@A1"}, {"\tx", "'\tx"}, {"\rx", "'\rx"},
        {"a=b", "a=b"},    {"", ""},      {"'quoted", "'quoted"}, {"'=x", "''=x"}, {"''-1", "'''-1"},
    };
    for (const auto& [text, cell] : cases) {
        EXPECT_EQ(TextCell(text).text, cell);
        EXPECT_FALSE(TextCell(text).number);
    }
    CsvStyle comma{';', true};
    EXPECT_EQ(NumberCell(-0.25, 3, comma).text, "-0,250");
    EXPECT_TRUE(NumberCell(-0.25, 3, comma).number);
    EXPECT_EQ(NumberCell(-0.0001, 2, CsvStyle{}).text, "0.00");
}

TEST_F(ReportFixture, NegativeNumbersStayNumbers) {
    WriteFileBytes("QUARB.CSV", HandJournal());
    ReportOptions options;
    options.output.output = ReportOutput::Csv;
    options.output.table = ReportTable::Items;
    std::ostringstream out, err;
    ASSERT_EQ(MakeReport(options, out, err), 0) << err.str();
    auto rows = Cells(out.str(), ',');
    const std::vector<std::string>& item3 = rows[3];
    EXPECT_EQ(item3[1], "3");
    EXPECT_EQ(item3[13], "-0.267");  // 1/3 - 0.6, no leading '
    EXPECT_EQ(item3[14], "-0.742");
}

TEST_F(ReportFixture, TheTextFitsEightyColumnsAndAChangedKeyIsAnalysedPerKey) {
    std::string journal = HandJournal();
    // Two later runs made after item 3's key changed from 3 to 4 in the file.
    journal += Line("2026-12-20T10:00:00+01:00", "Maximilian Alexander Oberhausen-Wittgenstein", "WORDS", "12441",
                    "12441", "a-very-long-account-name");
    journal += Line("2026-12-21T10:00:00+01:00", "Student 1", "WORDS", "12441", "12441");
    WriteFileBytes("QUARB.CSV", journal);
    WriteFileBytes("WORDS.TST", TestRecord("a", {"1", "2", "3", "4"}, "1") + TestRecord("b", {"1", "2", "3", "4"}, "2") +
                                     TestRecord("c", {"1", "2", "3", "4"}, "4") + TestRecord("d", {"1", "2", "3", "4"}, "4") +
                                     TestRecord("e", {"1", "2", "3", "4"}, "1"));
    ToolRun run = RunTool({"report"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        size_t width = 0;
        for (char c : line) width += (uint8_t(c) & 0xC0) != 0x80;
        EXPECT_LE(width, 80u) << line;
    }
    EXPECT_GT(count, 40u);
    EXPECT_NE(run.out.find("From QUARB.CSV: 12 runs, 2026-12-01 to 2026-12-21."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("     key 3 in these runs; the file now has 4\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("     key 4 in these runs; other runs had another key\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Student 1 (acc): 2 runs, mean 90.00\n  trend +6.67 points a week over 2 weeks\n"
                           "  weeks: 11-30 80.0 | 12-21 100.0\n"
                           "  2026-12-21 10:00  WORDS    100.00  SUPER WORD SCHOLAR.   5/5     1:00\n"
                           "  2026-12-01 09:00  WORDS     80.00  GOOD WORD SCHOLAR.    4/5     0:30\n"),
              std::string::npos)
        << run.out;
}

TEST_F(ReportFixture, TheScoreLogAloneGivesUndatedFigures) {
    WriteFileBytes("QUARB.SCR", ScoreRecordFor("Ann Lee", "WORDS", " 75.00") + ScoreRecordFor("Bob", "WORDS", "100.00") +
                                    ScoreRecordFor("Ann Lee", "WORDS", " 50.00") + "\x05" "Ann L");
    ToolRun run = RunTool({"report", "."});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quillora-tool: QUARB.SCR: record 4 is incomplete (6 of 62 bytes); left out\n");
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")),
              "From the score log QUARB.SCR alone: there is no journal QUARB.CSV,\nso dates, weeks and the item "
              "analysis are unknown.\n1 line left out of the figures (listed on standard error).");
    // The standard deviation of 75, 100 and 50: sqrt((0 + 625 + 625) / 2) = 25; no KR-20 undated.
    EXPECT_NE(run.out.find("WORDS          3         2   75.00   75.00   50.00   100.00  25.00      —\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("WORDS           1        0        0        1        0        1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Ann Lee: 2 runs, mean 62.50\n  record 3          WORDS     50.00  SHAMEFUL WORD WIMP!\n"
                           "  record 1          WORDS     75.00  SO-SO WORD SCHOLAR.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Item analysis"), std::string::npos);
    ToolRun dated = RunTool({"report", "--since", "2026-12-01"});
    EXPECT_EQ(dated.status, 1);
    EXPECT_EQ(dated.err, "quillora-tool: QUARB.CSV: not there, so the runs have no dates and --since and --until cannot apply\n");
}

TEST_F(ReportFixture, CommandLineMistakesAreUsageErrors) {
    WriteFileBytes("QUARB.CSV", HandJournal());
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"report", "--since", "2026-13-01"},
             {"report", "--csv", "--delimiter", "|"},
             {"report", "--delimiter", ";"},
             {"report", "--csv", "--html", "r.html"}}) {
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.back() << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The page never replaces a file of the class, by name or through a link.
    std::filesystem::create_symlink("QUARB.CSV", "journal-link.html");
    for (const char* target : {"QUARB.CSV", "quarb.scr", "LESSON1.TST", "journal-link.html"}) {
        ToolRun run = RunTool({"report", "--html", target});
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err, "quillora-tool: " + std::string(target) + ": the journal, the score log or a test; name another file for the page\n");
    }
    EXPECT_EQ(ReadFileBytes("QUARB.CSV"), HandJournal());
    ToolRun none = RunTool({"report", "nowhere"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "quillora-tool: nowhere: no such directory; name the class directory that holds QUARB.CSV\n");
}

}  // namespace

// A score log without its journal is rated by the report: every percentage a run of up to fifty
// items can have is rated as the program rated the run that wrote it, boundaries included.
TEST(ReportRatingTest, TheReportRatesEveryPercentageAsTheProgramDid) {
    int metExactly[RatingCount] = {};
    for (int asked = 1; asked <= MaxTestItems; ++asked) {
        for (int right = 0; right <= asked; ++right) {
            std::string text = AsString(MakePercentText(right, asked));
            const char* program = RatingFor(WholePercentage(right, asked));
            const char* report = RatingTable[RatingOf(std::stod(text))].words;
            EXPECT_STREQ(report, program) << right << " of " << asked << " (" << text << ")";
            for (int r = 0; r < RatingCount; ++r) metExactly[r] += 100 * right == RatingTable[r].lowest * asked;
        }
    }
    // Each threshold is met exactly by some run (19 of 20 for 95 %, 9 of 10 for 90 % ...).
    for (int r = 0; r < RatingCount; ++r) EXPECT_GT(metExactly[r], 0) << RatingTable[r].words;
}
