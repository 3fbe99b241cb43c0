/*
 * Gathers test runs into running totals and turns these into the figures of a report. AddRun finds
 * the totals of the run's test and student and adds the run to their sums, counts, weeks and item
 * tallies; it does not call PassesFilters, so filtering has to come first. Finish comes last and
 * derives means, quantiles, reliability, trends and item rows. The totals live in std::map nodes,
 * which keep their address as the maps grow; the spelling tables and each student's list of tests
 * point at those nodes.
 */
#include "report/report_figures.h"

#include <algorithm>
#include <cmath>

#include "report/student_names.h"

namespace {

// The value at a rank (from 0) of the runs counted by value.
double RankValue(const std::map<std::int64_t, std::int64_t>& byValue, std::int64_t rank) {
    // Counts are summed in the order of the values until they pass the rank: with {50: 2, 80: 1},
    // ranks 0 and 1 give 50 and rank 2 gives 80.
    std::int64_t seen = 0;
    for (const auto& [value, count] : byValue) {
        seen += count;
        if (seen > rank) return double(value);
    }
    // A rank past the last run gives the largest value; no runs at all give 0.
    return byValue.empty() ? 0 : double(byValue.rbegin()->first);
}

// The percentage at a rank (from 0) of the runs counted by hundredths.
double ValueAtRank(const std::map<std::int64_t, std::int64_t>& byHundredths, std::int64_t rank) {
    return RankValue(byHundredths, rank) / 100;
}

// True when run a came after run b; by line for the same second.
bool Newer(const JournalRun& a, const JournalRun& b) {
    return a.utcSeconds != b.utcSeconds ? a.utcSeconds > b.utcSeconds : a.line > b.line;
}

// Keeps the newest runs in any order with the place of the oldest of them: a run older than
// all costs one comparison, a newer one takes the oldest's place (its texts' room reused).
void KeepIfNewest(std::vector<JournalRun>& newest, size_t& oldest, const JournalRun& run) {
    if (newest.size() < size_t(NewestRunsKept)) {
        newest.push_back(run);
    } else if (Newer(run, newest[oldest])) {
        newest[oldest] = run;
    } else {
        return;
    }
    // Either branch above may have changed which run is the oldest, so its place is searched
    // afresh.
    oldest = 0;
    for (size_t i = 1; i < newest.size(); ++i)
        if (Newer(newest[oldest], newest[i])) oldest = i;
}

// The value a fraction of the way through the runs in order, between neighbours in proportion
// (as a spreadsheet's QUARTILE and pandas' quantile take it).
double Quantile(const std::map<std::int64_t, std::int64_t>& byValue, std::int64_t runs, double fraction) {
    // Four runs of 10, 20, 30 and 40 at fraction 0.25 give position 0.75, hence 10 + (20 - 10) x
    // 0.75 = 17.5.
    double position = fraction * double(runs - 1);
    auto below = std::int64_t(std::floor(position));
    double share = position - double(below);
    double low = RankValue(byValue, below);
    // A position on a whole rank needs no neighbour, so the last rank asks for none beyond it.
    double high = share > 0 ? RankValue(byValue, below + 1) : low;
    return low + (high - low) * share;
}

// No week divides by zero, since AddRun counts a run in a week as soon as WeekOf has made it. The
// map's order puts the oldest week first, which WeeklyTrend relies on.
std::vector<WeekMean> WeekMeans(const std::map<std::int64_t, std::pair<double, std::int64_t>>& weeks) {
    std::vector<WeekMean> means;
    for (const auto& [monday, week] : weeks) means.push_back({monday, week.second, week.first / double(week.second)});
    return means;
}

// KR-20 = k / (k - 1) x (1 - sum of p q over the items / the variance of the number right),
// the variance taken over the runs (n, as p q is).
void Reliability(const auto& totals, TestFigures& figures) {
    // Without one common length asked is -1 or -2, which the first test drops along with a single
    // item, where k - 1 would be 0.
    if (totals.asked < 2 || totals.runs < FewestRunsForFigures) return;
    double n = double(totals.runs), k = double(totals.asked);
    double mean = totals.rightSum / n, variance = totals.rightSquares / n - mean * mean;
    // When the runs all have the same number right, the variance is 0 but for rounding and cannot
    // be a divisor.
    if (variance <= 1e-12) return;
    double sumPq = 0;
    for (int i = 0; i < totals.asked; ++i) {
        double p = double(totals.rightAt[i]) / n;
        sumPq += p * (1 - p);
    }
    // With k = 10, sumPq = 2 and variance 5 this is 10 / 9 x (1 - 0.4) = 0.67.
    figures.reliability = k / (k - 1) * (1 - sumPq / variance);
    figures.hasReliability = true;
}

}  // namespace

bool WeeklyTrend(const std::vector<WeekMean>& weeks, double& perWeek) {
    if (weeks.size() < 2) return false;
    double n = double(weeks.size()), sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (const WeekMean& week : weeks) {
        // Weeks are counted by the calendar, so a gap without runs widens x: means of 60 and 70
        // two weeks apart give 5 points a week, not 10. Each week weighs the same, however many
        // runs it has.
        double x = double(week.monday - weeks.front().monday) / 7;
        sumX += x, sumY += week.mean, sumXX += x * x, sumXY += x * week.mean;
    }
    perWeek = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    return true;
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// The small addend lets a percentage that rounding left just below a whole number, such as
// 89.9999999999, count as 90.
int RatingOf(double percent) { return RatingIndex(int(std::floor(percent + 1e-9))); }

std::int64_t MondayOf(std::int64_t day) {
    // The second modulo keeps the result in 0 to 6 for days before 1970: day -4, a Sunday, gives 6
    // and so Monday -10.
    std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return day - sinceMonday;
}

bool PassesFilters(const JournalRun& run, const ReportFilters& filters) {
    if (!filters.test.empty() && UpperAscii(filters.test) != UpperAscii(run.test)) return false;
    if (!filters.student.empty() && !NameHolds(StudentKey(run.student), StudentKey(filters.student))) return false;
    if (filters.hasSince && run.localDay < filters.sinceDay) return false;
    if (filters.hasUntil && run.localDay > filters.untilDay) return false;
    return true;
}

namespace {

// True when the run's test or student has its totals, or there is room for one more.
template <typename Totals>
bool HasRoom(const std::string& spelled, const std::map<std::string, Totals>& byKey,
             const std::unordered_map<std::string, Totals*>& bySpelling, size_t most,
             std::string (*keyOf)(const std::string&)) {
    // The cheap tests come first; the name is folded only when the map is full and the spelling is
    // unknown.
    return byKey.size() < most || bySpelling.count(spelled) > 0 || byKey.count(keyOf(spelled)) > 0;
}

// The totals a run's test or student adds to, found by the name as the run spells it (a hash),
// else by its key (the folded name), made when new, and then remembered under the spelling too
// (up to a bound, so that a journal of forged names keeps its memory).
template <typename Totals>
Totals& TotalsFor(const std::string& spelled, std::map<std::string, Totals>& byKey,
                  std::unordered_map<std::string, Totals*>& bySpelling, size_t most,
                  std::string (*keyOf)(const std::string&)) {
    auto known = bySpelling.find(spelled);
    if (known != bySpelling.end()) return *known->second;
    Totals& totals = byKey[keyOf(spelled)];
    // Past the bound a new spelling still finds its totals through the key, at the cost of folding
    // it for each run.
    if (bySpelling.size() < 4 * most) bySpelling.emplace(spelled, &totals);
    return totals;
}

// UpperAscii takes its text by value, so its address does not fit the keyOf parameter; this
// wrapper has the matching signature.
std::string UpperAsciiOf(const std::string& text) { return UpperAscii(text); }

}  // namespace

std::pair<double, std::int64_t>& ReportBuilder::WeekOf(WeekSums& weeks, std::int64_t monday) {
    if (weeks.last == nullptr || weeks.lastMonday != monday) {
        weeks.last = &weeks.byMonday[monday];
        weeks.lastMonday = monday;
    }
    return *weeks.last;
}

std::string ReportBuilder::AddRun(const JournalRun& run) {
    // Both checks come before either TotalsFor, which creates entries: a run refused for its
    // student must not leave behind a test with no runs, whose mean Finish would divide by 0.
    if (!HasRoom(run.test, tests_, testsAsSpelled_, MostTests, UpperAsciiOf))
        return "a test beyond the first " + std::to_string(MostTests) + " in the journal";
    if (!HasRoom(run.student, students_, studentsAsSpelled_, MostStudents, StudentKey))
        return "a student beyond the first " + std::to_string(MostStudents) + " in the journal";
    TestTotals* testFound = &TotalsFor(run.test, tests_, testsAsSpelled_, MostTests, UpperAsciiOf);
    StudentTotals* studentFound = &TotalsFor(run.student, students_, studentsAsSpelled_, MostStudents, StudentKey);
    ++runs_;

    TestTotals& test = *testFound;
    if (test.runs == 0) test.test = run.test;
    ++test.runs;
    test.sum += run.percent;
    test.sumSquares += run.percent * run.percent;
    // The percentage is kept in hundredths, 83.333 as 8333, and the clamp bounds the table to
    // 10001 entries.
    ++test.byHundredths[int(std::clamp<long long>(std::llround(run.percent * 100), 0, 10000))];
    ++test.bySeconds[run.seconds];
    // The search stops at the last row, so words that match no earlier rating are counted there.
    int rating = 0;
    while (rating < RatingCount - 1 && run.rating != RatingTable[rating].words) ++rating;
    ++test.ratings[rating];
    // Lengths of 20, 20 and 30 take this from -1 to 20, 20 and -2; it then stays -2, since no run
    // has that length.
    test.asked = test.asked == -1 || test.asked == run.asked ? run.asked : -2;
    test.rightSum += run.right;
    test.rightSquares += double(run.right) * run.right;
    auto& testWeek = WeekOf(test.weeks, MondayOf(run.localDay));
    testWeek.first += run.percent;
    ++testWeek.second;

    StudentTotals& student = *studentFound;
    // A student counts once for each test, at the first run of it.
    if (std::find(student.tests.begin(), student.tests.end(), &test) == student.tests.end()) {
        student.tests.push_back(&test);
        ++test.students;
    }
    ++student.runs;
    student.sum += run.percent;
    student.best = student.runs == 1 ? run.percent : std::max(student.best, run.percent);
    // Runs may come out of time order, so the newest is decided by the same rule as in Newer.
    if (run.utcSeconds > student.newestTime || (run.utcSeconds == student.newestTime && run.line > student.newestLine)) {
        // One student under the spelling and the account of the newest run.
        student.student = run.student;
        student.account = run.account;
        student.latest = run.percent;
        student.newestTime = run.utcSeconds;
        student.newestLine = run.line;
    }
    KeepIfNewest(student.newest, student.oldestKept, run);
    auto& week = WeekOf(student.weeks, MondayOf(run.localDay));
    week.first += run.percent;
    ++week.second;

    for (int i = 0; i < run.asked && i < MaxTestItems; ++i) {
        char key = run.key[size_t(i)];
        // Key '0' stands for no right answer, so an answer of '0' must not match it.
        bool right = key != '0' && run.answers[size_t(i)] == key;
        test.rightAt[i] += right;
        // The key picks the slot, so it has to lie between '0' and LastChoiceKey. Runs with
        // different keys for one item are tallied apart.
        std::unique_ptr<ItemTally>& tally = test.tallies[i][key - '0'];
        if (!tally) {
            tally = std::make_unique<ItemTally>();
            tally->item = i + 1;
            tally->key = key;
        }
        TallyItem(*tally, run.right, run.answers[size_t(i)]);
    }
    return "";
}

std::vector<std::string> ReportBuilder::TestNames() const {
    std::vector<std::string> names;
    for (const auto& [key, totals] : tests_) names.push_back(totals.test);
    return names;
}

// To be called once, as it moves the kept runs out of the student totals. The item rows point into
// fileItems, which must outlive the report.
Report ReportBuilder::Finish(bool dated, const std::map<std::string, std::vector<ItemText>>& fileItems) {
    Report report;
    report.dated = dated;
    for (auto& [name, totals] : tests_) {
        TestFigures figures;
        figures.test = totals.test;
        figures.runs = totals.runs;
        figures.students = totals.students;
        double n = double(totals.runs);
        figures.mean = totals.sum / n;
        if (totals.runs >= 2) {
            // Rounding can take the difference just below 0, where the root would be NaN. For 60
            // and 80 it is 10000 - 9800 = 200, a deviation of 14.14.
            figures.deviation = std::sqrt(std::max(0.0, (totals.sumSquares - totals.sum * totals.sum / n) / (n - 1)));
            figures.hasDeviation = true;
        }
        const std::map<std::int64_t, std::int64_t> byHundredths(totals.byHundredths.begin(), totals.byHundredths.end());
        figures.lowest = ValueAtRank(byHundredths, 0);
        figures.highest = ValueAtRank(byHundredths, totals.runs - 1);
        // Four runs average ranks 1 and 2; five runs take rank 2 twice.
        figures.median = (ValueAtRank(byHundredths, (totals.runs - 1) / 2) + ValueAtRank(byHundredths, totals.runs / 2)) / 2;
        std::copy(std::begin(totals.ratings), std::end(totals.ratings), figures.ratings);
        // A full 100 % is 10000 / 1000 = 10 and is put into the last band, with the nineties.
        for (const auto& [hundredths, count] : byHundredths)
            figures.distribution[std::min(int(hundredths / 1000), 9)] += count;
        if (dated) {
            Reliability(totals, figures);
            const std::map<std::int64_t, std::int64_t> bySeconds(totals.bySeconds.begin(), totals.bySeconds.end());
            for (int q = 0; q < 3; ++q) figures.secondsQuartiles[q] = Quantile(bySeconds, totals.runs, 0.25 * (q + 1));
            figures.hasTimes = true;
            figures.weeks = WeekMeans(totals.weeks.byMonday);
            figures.hasTrend = WeeklyTrend(figures.weeks, figures.trendPerWeek);
        }
        report.tests.push_back(figures);
    }
    for (auto& [name, totals] : students_) {
        StudentFigures figures;
        figures.student = totals.student;
        figures.account = totals.account;
        figures.runs = totals.runs;
        figures.mean = totals.sum / double(totals.runs);
        figures.latest = totals.latest;
        figures.best = totals.best;
        std::sort(totals.newest.begin(), totals.newest.end(), Newer);  // newest first
        figures.newest = std::move(totals.newest);
        if (dated) figures.weeks = WeekMeans(totals.weeks.byMonday);
        figures.hasTrend = WeeklyTrend(figures.weeks, figures.trendPerWeek);
        report.students.push_back(std::move(figures));
    }
    // The sort key is made once per student, and indices are sorted instead of the figures, which
    // are then moved into place.
    std::vector<std::string> sortKeys;
    std::vector<size_t> order(report.students.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i, sortKeys.push_back(StudentSortKey(report.students[i].student));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sortKeys[a] < sortKeys[b]; });
    std::vector<StudentFigures> sorted;
    for (size_t i : order) sorted.push_back(std::move(report.students[i]));
    report.students = std::move(sorted);

    for (auto& [testKey, totals] : tests_) {
        auto known = fileItems.find(testKey);
        // Rows are filed under the test's name as spelled in its figures, while fileItems is
        // searched by the upper-cased key. The entry made here is erased below if it gets no rows.
        std::vector<ItemRow>& rows = report.items[totals.test];
        for (int item = 0; item < MaxTestItems; ++item) {
            int keys = 0;
            for (const std::unique_ptr<ItemTally>& tally : totals.tallies[item]) keys += tally != nullptr;
            for (const std::unique_ptr<ItemTally>& tally : totals.tallies[item]) {
                if (!tally) continue;
                ItemRow row;
                row.figures = FiguresOf(*tally);
                if (known != fileItems.end()) {
                    const std::vector<ItemText>& items = known->second;
                    bool inFile = size_t(item) < items.size();
                    // '-' means the file was read but has no such item; without the file the '?'
                    // of ItemRow stays.
                    row.fileKey = inFile ? items[size_t(item)].key : '-';
                    // The text is attached only under an equal key, so runs with another key do
                    // not show the question as the file has it now.
                    if (inFile && row.fileKey == tally->key) row.text = &items[size_t(item)];
                }
                row.severalKeys = keys > 1;
                rows.push_back(row);
            }
        }
        if (rows.empty()) report.items.erase(totals.test);
    }
    return report;
}
