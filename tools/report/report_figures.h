#pragma once
// The teacher's report in figures: runs from the journal (or the score log) pass the filters
// and are gathered per test, per student and per item, in memory that grows with the number of
// tests, items and students but not with the number of runs.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "formats/rating_table.h"
#include "report/item_statistics.h"
#include "report/journal_reading.h"

constexpr int NewestRunsKept = 20;  // per student: the runs the report lists, newest first
// One class directory's worth, with room to spare; a journal beyond them (damaged or forged)
// cannot make the report's memory grow without bound.
constexpr size_t MostTests = 200;
constexpr size_t MostStudents = 5000;

struct ReportFilters {
    std::string test;     // "" for all; else the test's name, ignoring case
    std::string student;  // "" for all; else a part of the student's name, ignoring case and runs of blanks
    bool hasSince = false, hasUntil = false;
    std::int64_t sinceDay = 0, untilDay = 0;  // local dates as days since 1970, both included
};

// True when the run is one the filters ask for.
bool PassesFilters(const JournalRun& run, const ReportFilters& filters);

struct WeekMean {
    std::int64_t monday;  // the week's Monday, days since 1970
    std::int64_t runs;
    double mean;
};

struct TestFigures {
    std::string test;
    std::int64_t runs = 0;
    std::int64_t students = 0;
    double mean = 0, median = 0, lowest = 0, highest = 0;
    std::int64_t ratings[RatingCount] = {};  // as RatingTable, best first
    std::int64_t distribution[10] = {};  // runs by percentage: 0-9, 10-19, ... 90-100
    bool hasDeviation = false;           // two runs or more
    double deviation = 0;                // the standard deviation of the percentages (n - 1)
    bool hasReliability = false;         // FewestRunsForFigures runs of one length, scores that differ
    double reliability = 0;              // KR-20
    bool hasTimes = false;               // dated runs, which have their seconds
    double secondsQuartiles[3] = {};     // the lower quartile, the median and the upper quartile
    std::vector<WeekMean> weeks;         // oldest first
    bool hasTrend = false;               // two weeks or more
    double trendPerWeek = 0;
};

struct StudentFigures {
    std::string student;  // as the newest run spells it
    std::string account;  // the account of the newest run
    std::int64_t runs = 0;
    double mean = 0;
    double latest = 0;    // the newest run's percentage
    double best = 0;
    std::vector<JournalRun> newest;  // at most NewestRunsKept, newest first
    std::vector<WeekMean> weeks;     // oldest first
    bool hasTrend = false;           // two weeks or more
    double trendPerWeek = 0;         // percentage points a week, by least squares over the weeks
};

// An item of a test file as the report names it.
struct ItemText {
    char key = '0';  // the answer '1' to LastChoiceKey, '0' when the file's is none
    std::string question;
    std::string choices[ChoiceCount];
};

struct ItemRow {
    ItemFigures figures;
    char fileKey = '?';       // the answer in the test file now; '?' when the file was not read
    bool severalKeys = false;  // the runs had more than one key for this item
    const ItemText* text = nullptr;  // the file's item when its key is the key of these runs
};

struct Report {
    bool dated = true;  // false when the runs come from the score log, without dates or items
    std::vector<TestFigures> tests;                      // by name
    std::vector<StudentFigures> students;                // by name as a person sorts them
    std::map<std::string, std::vector<ItemRow>> items;  // per test: by item, then key
};

// Collects runs one at a time, then puts the figures together.
class ReportBuilder {
public:
    // Adds a sound run to the figures; returns "" or, for a run of one test or student too many,
    // why it was left out.
    std::string AddRun(const JournalRun& run);

    // The names of the tests that have runs, as the runs spell them.
    std::vector<std::string> TestNames() const;

    // The report; fileItems gives each test's items as its file now has them (by the name
    // upper-cased), which the report's rows point into.
    Report Finish(bool dated, const std::map<std::string, std::vector<ItemText>>& fileItems);

    // The runs added so far.
    std::int64_t Runs() const { return runs_; }

private:
    // Runs counted by a whole number (a percentage in hundredths, seconds): a hash while the runs
    // come, put in order once at the end, since a tree costs every run its walk.
    using CountsByValue = std::unordered_map<std::int64_t, std::int64_t>;
    // The percentages' sum and the runs of each week, by its Monday. A journal comes in the order
    // of time, so the week of the run before is remembered and most runs find theirs at once.
    struct WeekSums {
        std::map<std::int64_t, std::pair<double, std::int64_t>> byMonday;
        std::int64_t lastMonday = INT64_MIN;
        std::pair<double, std::int64_t>* last = nullptr;  // into byMonday, whose nodes stay put
    };
    static std::pair<double, std::int64_t>& WeekOf(WeekSums& weeks, std::int64_t monday);

    struct TestTotals {
        std::string test;
        std::int64_t runs = 0;
        double sum = 0, sumSquares = 0;
        std::int64_t students = 0;
        CountsByValue byHundredths;  // runs by their percentage in hundredths
        CountsByValue bySeconds;
        std::int64_t ratings[RatingCount] = {};
        int asked = -1;                            // the runs' length; -2 once two lengths are seen
        double rightSum = 0, rightSquares = 0;     // of the number right
        std::int64_t rightAt[MaxTestItems] = {};  // runs right at each item
        WeekSums weeks;
        // Per item, per key '0' to LastChoiceKey: the runs with that key there, made at the first such run.
        std::unique_ptr<ItemTally> tallies[MaxTestItems][ChoiceCount + 1];
    };
    struct StudentTotals {
        std::string student, account;
        std::int64_t newestTime = INT64_MIN;
        int newestLine = 0;
        std::int64_t runs = 0;
        double sum = 0, latest = 0, best = 0;
        std::vector<JournalRun> newest;  // at most NewestRunsKept, in any order
        size_t oldestKept = 0;           // the place of the oldest of them
        WeekSums weeks;
        std::vector<const TestTotals*> tests;  // the tests the student took
    };
    std::map<std::string, TestTotals> tests_;  // by the name upper-cased
    std::map<std::string, StudentTotals> students_;  // by StudentKey
    // The same by the names as the runs spell them, so that a run costs a hash and no folding.
    std::unordered_map<std::string, TestTotals*> testsAsSpelled_;
    std::unordered_map<std::string, StudentTotals*> studentsAsSpelled_;
    std::int64_t runs_ = 0;
};

// Least squares slope of the means over the weeks, in points a week; false for fewer than two.
bool WeeklyTrend(const std::vector<WeekMean>& weeks, double& perWeek);

// The text with ASCII letters upper-cased: test names are told apart ignoring case, as the
// program looks them up.
std::string UpperAscii(std::string text);

// The rating of a percentage, as an index into RatingTable: by its whole part, as the program rates.
int RatingOf(double percent);

// The Monday of the week of a day (days since 1970).
std::int64_t MondayOf(std::int64_t day);
