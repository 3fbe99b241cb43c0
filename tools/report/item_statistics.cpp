/*
 * Counts the runs of one test item by their total score, then turns those counts into the item's
 * figures in a single pass of reading. TallyItem fills the tally, one call a run, and FiguresOf
 * only reads it, so figures can be taken after any number of runs. GroupFigures cuts the upper and
 * lower groups by walking the counts from either end. Later figures lean on earlier ones: the
 * correlation is given only where the groups exist, and the flags read both the facility and the
 * groups.
 */
#include "report/item_statistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TooEasy = 0.95;
constexpr double TooHard = 0.20;
constexpr double LowDiscrimination = 0.1;

// The share right and the choices within the `size` runs taken from one end of the scores.
void GroupFigures(const ItemTally& tally, double size, bool fromTop, double& facility, double* chosen) {
    // Needs a size above zero and no larger than the runs tallied; chosen is added to, so its
    // array must start at zero.
    double remaining = size, right = 0;
    for (int step = 0; step <= MaxTestItems && remaining > 0; ++step) {
        int total = fromTop ? MaxTestItems - step : step;
        std::int64_t count = tally.countAt[total];
        if (count == 0) continue;
        // With size 3, two runs at score 9 and four at score 8, the top group takes both 9s, then
        // 1 of the four 8s: share is 0.25, and a quarter of that score's right answers and choices
        // is added.
        double taken = std::min(double(count), remaining);
        double share = taken / double(count);
        right += share * double(tally.rightAt[total]);
        if (chosen)
            for (int c = 0; c < ChoiceCount; ++c) chosen[c] += share * double(tally.chosenAt[total][c]);
        remaining -= taken;
    }
    facility = right / size;
}

// "2", "2 and 4", "1, 2 and 4".
std::string Listed(const std::vector<int>& choices) {
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " and " : ", ") + std::to_string(choices[i]);
    return text;
}

}  // namespace

void TallyItem(ItemTally& tally, int totalRight, char answer) {
    // A run out of range is dropped before any count changes, so runs stays the sum of countAt.
    if (totalRight < 0 || totalRight > MaxTestItems || answer < '1' || answer > LastChoiceKey) return;
    ++tally.runs;
    ++tally.countAt[totalRight];
    if (answer == tally.key) ++tally.rightAt[totalRight];
    ++tally.chosenAt[totalRight][answer - '1'];
}

ItemFigures FiguresOf(const ItemTally& tally) {
    ItemFigures figures;
    figures.item = tally.item;
    figures.key = tally.key;
    figures.runs = tally.runs;
    if (tally.runs == 0) return figures;
    double n = double(tally.runs);
    double sumRestRight = 0, sumRestWrong = 0, sumRestSquares = 0;
    for (int total = 0; total <= MaxTestItems; ++total) {
        std::int64_t right = tally.rightAt[total], wrong = tally.countAt[total] - right;
        figures.right += right;
        for (int c = 0; c < ChoiceCount; ++c) figures.chosen[c] += tally.chosenAt[total][c];
        // The rest score leaves this item out: of two runs with total 7, the one right here has 6
        // and the one wrong has 7.
        double restIfRight = total - 1, restIfWrong = total;
        sumRestRight += double(right) * restIfRight;
        sumRestWrong += double(wrong) * restIfWrong;
        sumRestSquares += double(right) * restIfRight * restIfRight + double(wrong) * restIfWrong * restIfWrong;
    }
    figures.facility = double(figures.right) / n;

    double meanTotal = 0, totalSquares = 0;
    for (int total = 0; total <= MaxTestItems; ++total) {
        meanTotal += double(tally.countAt[total]) * total / n;
        totalSquares += double(tally.countAt[total]) * total * total / n;
    }
    bool totalsDiffer = totalSquares - meanTotal * meanTotal > 1e-12;
    figures.enoughRuns = tally.runs >= FewestRunsForFigures;
    if (figures.enoughRuns && totalsDiffer) {
        // Ten runs give round(2.7) = 3 in each group.
        double size = std::max(1.0, std::round(UpperLowerShare * n));
        figures.groupSize = size;
        GroupFigures(tally, size, true, figures.upperFacility, figures.upperChosen);
        GroupFigures(tally, size, false, figures.lowerFacility, figures.lowerChosen);
        figures.upperLower = figures.upperFacility - figures.lowerFacility;
        figures.hasUpperLower = true;
    }

    double p = figures.facility, q = 1 - p;
    double meanRest = (sumRestRight + sumRestWrong) / n;
    double variance = sumRestSquares / n - meanRest * meanRest;
    std::int64_t wrong = tally.runs - figures.right;
    if (figures.hasUpperLower && figures.right > 0 && wrong > 0 && variance > 1e-12) {
        double meanRight = sumRestRight / double(figures.right), meanWrong = sumRestWrong / double(wrong);
        // This form equals the ordinary correlation only with the deviation taken over n, as
        // variance is, not over n - 1.
        figures.pointBiserial = (meanRight - meanWrong) / std::sqrt(variance) * std::sqrt(p * q);
        figures.hasPointBiserial = true;
    }

    // Comes before the check for enough runs, so this flag shows even for a few runs. Returning
    // here also keeps a facility of 0 from being called too hard, and the key from becoming a bad
    // index below.
    if (tally.key < '1' || tally.key > LastChoiceKey) {
        figures.flags.push_back(std::string("no right choice: the file's answer is not 1-") + LastChoiceKey);
        return figures;
    }
    if (!figures.enoughRuns) return figures;
    if (figures.facility > TooEasy) figures.flags.push_back("too easy");
    if (figures.facility < TooHard) figures.flags.push_back("too hard");
    if (figures.hasUpperLower && figures.upperLower < 0)
        figures.flags.push_back("negative discrimination");
    else if (figures.hasUpperLower && figures.upperLower < LowDiscrimination)
        figures.flags.push_back("discrimination below 0.1");
    int key = tally.key - '1';
    std::vector<int> unchosen, preferred;
    for (int c = 0; c < ChoiceCount; ++c) {
        if (c == key) continue;
        if (figures.chosen[c] == 0) unchosen.push_back(c + 1);
        // The margin keeps rounding in the proportional shares from turning a tie with the key
        // into a preference.
        if (figures.hasUpperLower && figures.upperChosen[c] > figures.upperChosen[key] + 1e-9) preferred.push_back(c + 1);
    }
    if (!unchosen.empty())
        figures.flags.push_back((unchosen.size() == 1 ? "choice " : "choices ") + Listed(unchosen) + " chosen by nobody");
    if (!preferred.empty())
        figures.flags.push_back("the upper group took " + std::string(preferred.size() == 1 ? "choice " : "choices ") +
                                Listed(preferred) + " more often than the key");
    return figures;
}
