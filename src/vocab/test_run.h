#pragma once
// The Test command: asks every item of the loaded test with the running score, rates the
// student, logs the result (score log and journal) and then warns about a low score.
#include "platform/counted_string.h"
#include "formats/test_item.h"

extern int RightCount;               // items answered right so far; set by RunTest, read by RunTest and the journal
extern int AskedCount;               // items shown so far, the current one included; set by RunTest, read by it and the journal
extern CountedString<6> PercentText;  // e.g. " 66.67", right-aligned in 6; set by RunTest, read by it for ScoreRecord and the journal
extern CountedString<20> RatingText;  // " " and the rating's words; set by RunTest, read by it and the journal
extern CountedString<MaxTestItems> AnswerDigits;  // the keys "1" to LastChoiceKey pressed, one per item asked; set by RunTest, read by the journal
extern long AnsweringMilliseconds;  // from the first item shown to the last answer; set by RunTest, read by the journal

// 100 * right / asked rounded to two decimals, halves up, right-aligned in 6 ("  0.00" for 0 of 0).
CountedString<6> MakePercentText(int right, int asked);

// The rating's words for a whole percentage, 0 to 100 (RatingTable).
const char* RatingFor(int wholePercentage);

// The Test command: with no test loaded only shows message 105; otherwise asks the student's
// name into FullName, asks every item setting RightCount, AskedCount, PercentText and RatingText,
// fills ScoreRecord and has AppendScore bind ScoreLog to "QUARB.SCR" and append it.
void RunTest();
