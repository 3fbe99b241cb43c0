#pragma once
// The six ratings a finished run earns, best first, with the whole percentage from which each
// applies. The program shows and logs them; the teacher's report counts runs by them and rates
// a score log that has no journal by the same table.
constexpr int RatingCount = 6;

struct RatingRow {
    int lowest;         // whole percentage from which the words apply
    const char* words;  // as the journal holds them; the screen shows them after a blank
};

constexpr RatingRow RatingTable[RatingCount] = {
    {95, "SUPER WORD SCHOLAR."},
    {90, "WORD SCHOLAR."},
    {80, "GOOD WORD SCHOLAR."},
    {70, "SO-SO WORD SCHOLAR."},
    {60, "POOR WORD SCHOLAR."},
    {0, "SHAMEFUL WORD WIMP!"},
};

// The whole percentage a run is rated by: 100 * right / asked, cut down. A run without items
// asked none: it counts as 0 %, which needs no division.
constexpr int WholePercentage(int right, int asked) { return asked == 0 ? 0 : 100 * right / asked; }

// The percentage in hundredths, rounded half up from the exact quotient in integers: 1 of 32 is
// 3.125 and must give 3.13, which binary floating point can miss. 0 when none were asked.
constexpr int HundredthsOfPercent(int right, int asked) {
    return asked == 0 ? 0 : int((20000L * right + asked) / (2L * asked));
}

// The row of RatingTable for a whole percentage, 0 to 100.
constexpr int RatingIndex(int wholePercentage) {
    int index = 0;
    while (index < RatingCount - 1 && wholePercentage < RatingTable[index].lowest) ++index;
    return index;
}
