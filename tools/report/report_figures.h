#pragma once
// The teacher's report in figures: runs from the journal (or the score log) pass the filters
// and are gathered per test, per student and per item, in memory that grows with the number of
// tests, items and students but not with the number of runs.
#include <cstdint>
#include <map>
#include <set>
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
    std::string student;  // "" for all; else a part of the student's name, ignoring case
    bool hasSince = false, hasUntil = false;
    std::int64_t sinceDay = 0, untilDay = 0;  // local dates as days since 1970, both included
};

// True when the run is one the filters ask for.
bool PassesFilters(const JournalRun& run, const ReportFilters& filters);

struct TestFigures {
    std::string test;
    std::int64_t runs = 0;
    std::int64_t students = 0;
    double mean = 0, median = 0, lowest = 0, highest = 0;
    std::int64_t ratings[RatingCount] = {};  // as RatingTable, best first
    std::int64_t distribution[10] = {};  // runs by percentage: 0-9, 10-19, ... 90-100
};

struct WeekMean {
    std::int64_t monday;  // the week's Monday, days since 1970
    std::int64_t runs;
    double mean;
};

struct StudentFigures {
    std::string student;
    std::string account;  // the account of the newest run
    std::int64_t runs = 0;
    double mean = 0;
    std::vector<JournalRun> newest;  // at most NewestRunsKept, newest first
    std::vector<WeekMean> weeks;     // oldest first
    bool hasTrend = false;           // two weeks or more
    double trendPerWeek = 0;         // percentage points a week, by least squares over the weeks
};

struct ItemRow {
    ItemFigures figures;
    char fileKey = '?';       // the answer in the test file now; '?' when the file was not read
    bool severalKeys = false;  // the runs had more than one key for this item
};

struct Report {
    bool dated = true;  // false when the runs come from the score log, without dates or items
    std::vector<TestFigures> tests;                      // by name
    std::vector<StudentFigures> students;                // by name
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

    // The report; fileKeys gives each test's key as its file now has it, one digit per item.
    Report Finish(bool dated, const std::map<std::string, std::string>& fileKeys);

private:
    struct TestTotals {
        std::string test;
        std::int64_t runs = 0;
        double sum = 0;
        std::set<std::string> students;
        std::map<int, std::int64_t> byHundredths;  // runs by their percentage in hundredths
        std::int64_t ratings[6] = {};
    };
    struct StudentTotals {
        std::string student, account;
        std::int64_t accountTime = INT64_MIN;
        std::int64_t runs = 0;
        double sum = 0;
        std::vector<JournalRun> newest;
        std::map<std::int64_t, std::pair<double, std::int64_t>> weeks;  // Monday: sum, runs
    };
    std::map<std::string, TestTotals> tests_;  // by the name upper-cased
    std::map<std::string, StudentTotals> students_;
    std::map<std::string, std::map<std::pair<int, char>, ItemTally>> tallies_;  // per test upper-cased
};

// The text with ASCII letters upper-cased: test names are told apart ignoring case, as the
// program looks them up.
std::string UpperAscii(std::string text);

// The rating of a percentage, as an index into RatingTable: by its whole part, as the program rates.
int RatingOf(double percent);

// The Monday of the week of a day (days since 1970).
std::int64_t MondayOf(std::int64_t day);
