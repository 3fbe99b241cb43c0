#pragma once
// Item analysis of one test item over the runs that had the same key for it: the share right
// (facility), the discrimination between the upper and lower 27 % of runs by score, the
// point-biserial correlation with the rest of the test, how often each choice was taken, and
// the flags a teacher can act on. Runs are tallied by their total score, so memory does not grow
// with the number of runs.
#include <cstdint>
#include <string>
#include <vector>

#include "report/journal_reading.h"

constexpr double UpperLowerShare = 0.27;  // Kelley's groups: the best and the worst 27 % of runs
// Below this many runs an item's groups, discrimination and point-biserial, a test's KR-20 and
// the flags say more about chance than about the item: they are shown as "—", the flags left out.
constexpr std::int64_t FewestRunsForFigures = 10;

struct ItemTally {
    int item = 0;    // from 1
    char key = '0';  // the right choice '1' to LastChoiceKey in these runs; '0' when the file's answer was none
    std::int64_t runs = 0;
    std::int64_t countAt[MaxTestItems + 1] = {};      // runs by their number right in the whole test
    std::int64_t rightAt[MaxTestItems + 1] = {};      // of those, the runs right at this item
    std::int64_t chosenAt[MaxTestItems + 1][ChoiceCount] = {};  // of those, the runs that chose each choice
};

// Adds one run: its number right in the whole test and the choice ('1' to LastChoiceKey) taken at this item.
void TallyItem(ItemTally& tally, int totalRight, char answer);

struct ItemFigures {
    int item = 0;
    char key = '0';
    std::int64_t runs = 0;
    std::int64_t right = 0;
    double facility = 0;                // right / runs
    bool enoughRuns = false;            // FewestRunsForFigures or more
    bool hasUpperLower = false;         // enough runs, whose totals differ
    double upperFacility = 0, lowerFacility = 0;
    double upperLower = 0;              // upperFacility - lowerFacility
    bool hasPointBiserial = false;      // upper and lower, and some right and some wrong
    double pointBiserial = 0;
    std::int64_t chosen[ChoiceCount] = {};  // how many runs chose each choice
    double upperChosen[ChoiceCount] = {};   // the same within the upper group (ties at its edge in part)
    double lowerChosen[ChoiceCount] = {};   // and within the lower group
    double groupSize = 0;               // the runs in each group
    std::vector<std::string> flags;     // what a teacher might act on, each a few words; from enough runs
};

// The figures of the tallied runs. The upper group is the round(27 %) best runs by number right
// (at least one); runs tied at the group's edge count in proportion, so equal scores weigh the
// same. The point-biserial correlation is taken with the rest score (the number right without
// this item), so that an item does not correlate with itself. When every run has the same
// total the groups cannot be told apart and nothing correlates: no groups, no correlation.
ItemFigures FiguresOf(const ItemTally& tally);
