#pragma once
// The Test command: asks every item of the loaded test with the running score, rates the
// student, warns about a low score and logs the result.
#include "shell/counted_string.h"

extern int RightCount;               // items answered right so far; set and read by RunTest
extern int AskedCount;               // items shown so far, the current one included; set and read by RunTest
extern CountedString<6> PercentText;  // e.g. " 66.67", right-aligned in 6; set by RunTest, read by it for ScoreRecord
extern CountedString<20> RatingText;  // set and read by RunTest

// 100 * right / asked rounded to two decimals, halves up, right-aligned in 6 ("  0.00" for 0 of 0).
CountedString<6> MakePercentText(int right, int asked);

// The rating for a whole percentage, 0 to 100.
const char* RatingFor(int wholePercentage);

// The Test command: with no test loaded only shows message 105; otherwise asks the student's
// name into FullName, asks every item setting RightCount, AskedCount, PercentText and RatingText,
// fills ScoreRecord and has AppendScore bind ScoreLog to "QUARB.SCR" and append it.
void RunTest();
