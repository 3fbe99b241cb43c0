#include "report/report_figures.h"

#include <algorithm>
#include <cmath>

namespace {

// The value at a rank (from 0) of the runs counted by hundredths.
double ValueAtRank(const std::map<int, std::int64_t>& byHundredths, std::int64_t rank) {
    std::int64_t seen = 0;
    for (const auto& [hundredths, count] : byHundredths) {
        seen += count;
        if (seen > rank) return double(hundredths) / 100;
    }
    return 100;
}

// True when run a came after run b; by line for the same second.
bool Newer(const JournalRun& a, const JournalRun& b) {
    return a.utcSeconds != b.utcSeconds ? a.utcSeconds > b.utcSeconds : a.line > b.line;
}

// Keeps the newest runs as a heap whose front is the oldest kept, so a run that is older than
// all of them costs one comparison.
void KeepIfNewest(std::vector<JournalRun>& newest, const JournalRun& run) {
    if (newest.size() < size_t(NewestRunsKept)) {
        newest.push_back(run);
        std::push_heap(newest.begin(), newest.end(), Newer);
    } else if (Newer(run, newest.front())) {
        std::pop_heap(newest.begin(), newest.end(), Newer);
        newest.back() = run;
        std::push_heap(newest.begin(), newest.end(), Newer);
    }
}

}  // namespace

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

int RatingOf(double percent) {
    return RatingIndex(int(std::floor(percent + 1e-9)));
}

std::int64_t MondayOf(std::int64_t day) {
    std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return day - sinceMonday;
}

bool PassesFilters(const JournalRun& run, const ReportFilters& filters) {
    if (!filters.test.empty() && UpperAscii(filters.test) != UpperAscii(run.test)) return false;
    if (!filters.student.empty() && UpperAscii(run.student).find(UpperAscii(filters.student)) == std::string::npos) return false;
    if (filters.hasSince && run.localDay < filters.sinceDay) return false;
    if (filters.hasUntil && run.localDay > filters.untilDay) return false;
    return true;
}

std::string ReportBuilder::AddRun(const JournalRun& run) {
    std::string testKey = UpperAscii(run.test);
    if (tests_.size() >= MostTests && tests_.count(testKey) == 0)
        return "a test beyond the first " + std::to_string(MostTests) + " in the journal";
    if (students_.size() >= MostStudents && students_.count(run.student) == 0)
        return "a student beyond the first " + std::to_string(MostStudents) + " in the journal";
    TestTotals& test = tests_[testKey];
    if (test.runs == 0) test.test = run.test;
    ++test.runs;
    test.sum += run.percent;
    test.students.insert(run.student);
    ++test.byHundredths[int(std::clamp<long long>(std::llround(run.percent * 100), 0, 10000))];
    int rating = 0;
    while (rating < RatingCount - 1 && run.rating != RatingTable[rating].words) ++rating;
    ++test.ratings[rating];

    StudentTotals& student = students_[run.student];
    student.student = run.student;
    ++student.runs;
    student.sum += run.percent;
    if (run.utcSeconds >= student.accountTime) {
        student.account = run.account;
        student.accountTime = run.utcSeconds;
    }
    KeepIfNewest(student.newest, run);
    auto& week = student.weeks[MondayOf(run.localDay)];
    week.first += run.percent;
    ++week.second;

    auto& tallies = tallies_[testKey];
    for (int i = 0; i < run.asked; ++i) {
        char key = run.key[size_t(i)];
        ItemTally& tally = tallies[{i + 1, key}];
        tally.item = i + 1;
        tally.key = key;
        TallyItem(tally, run.right, run.answers[size_t(i)]);
    }
    return "";
}

std::vector<std::string> ReportBuilder::TestNames() const {
    std::vector<std::string> names;
    for (const auto& [key, totals] : tests_) names.push_back(totals.test);
    return names;
}

Report ReportBuilder::Finish(bool dated, const std::map<std::string, std::string>& fileKeys) {
    Report report;
    report.dated = dated;
    for (auto& [name, totals] : tests_) {
        TestFigures figures;
        figures.test = totals.test;
        figures.runs = totals.runs;
        figures.students = std::int64_t(totals.students.size());
        figures.mean = totals.sum / double(totals.runs);
        figures.lowest = ValueAtRank(totals.byHundredths, 0);
        figures.highest = ValueAtRank(totals.byHundredths, totals.runs - 1);
        figures.median = (ValueAtRank(totals.byHundredths, (totals.runs - 1) / 2) +
                          ValueAtRank(totals.byHundredths, totals.runs / 2)) / 2;
        std::copy(std::begin(totals.ratings), std::end(totals.ratings), figures.ratings);
        for (const auto& [hundredths, count] : totals.byHundredths)
            figures.distribution[std::min(hundredths / 1000, 9)] += count;
        report.tests.push_back(figures);
    }
    for (auto& [name, totals] : students_) {
        StudentFigures figures;
        figures.student = totals.student;
        figures.account = totals.account;
        figures.runs = totals.runs;
        figures.mean = totals.sum / double(totals.runs);
        std::sort_heap(totals.newest.begin(), totals.newest.end(), Newer);  // newest first
        figures.newest = std::move(totals.newest);
        if (dated) {
            for (auto& [monday, week] : totals.weeks)
                figures.weeks.push_back({monday, week.second, week.first / double(week.second)});
        }
        if (figures.weeks.size() >= 2) {
            double n = double(figures.weeks.size()), sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
            for (const WeekMean& week : figures.weeks) {
                double x = double(week.monday - figures.weeks.front().monday) / 7;
                sumX += x, sumY += week.mean, sumXX += x * x, sumXY += x * week.mean;
            }
            figures.trendPerWeek = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
            figures.hasTrend = true;
        }
        report.students.push_back(std::move(figures));
    }
    for (auto& [testKey, tallies] : tallies_) {
        auto known = fileKeys.find(testKey);
        std::vector<ItemRow>& rows = report.items[tests_[testKey].test];
        for (auto& [itemAndKey, tally] : tallies) {
            ItemRow row;
            row.figures = FiguresOf(tally);
            if (known != fileKeys.end())
                row.fileKey = size_t(tally.item) <= known->second.size() ? known->second[size_t(tally.item - 1)] : '-';
            auto next = tallies.upper_bound({tally.item, LastChoiceKey});
            auto first = tallies.lower_bound({tally.item, '0'});
            row.severalKeys = std::distance(first, next) > 1;
            rows.push_back(row);
        }
    }
    return report;
}
