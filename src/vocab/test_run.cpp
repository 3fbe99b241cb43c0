// The Test command: the question loop with its running score, the rating, the record for the
// score log (and the journal), then the low-score warning.
#include "vocab/test_run.h"

#include <cassert>
#include <cstdio>

#include "messages/message_line.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "platform/console.h"
#include "platform/host.h"
#include "formats/rating_table.h"
#include "vocab/score_log.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"

int RightCount = 0;
int AskedCount = 0;
CountedString<6> PercentText = {};
CountedString<20> RatingText = {};
CountedString<MaxTestItems> AnswerDigits = {};
long AnsweringMilliseconds = 0;

namespace {

long LastAnswerTime = 0;  // set by AskItem when the answer comes, read by RunTest

// The test box and the fixed attributes it uses on colour and monochrome displays alike.
constexpr int BoxLeft = 1, BoxTop = 5, BoxWidth = 78, BoxHeight = 15;
constexpr uint16_t ItemAttribute = 0x0B00;
constexpr uint16_t VerdictAttribute = 0x7400;
constexpr uint16_t RatingAttribute = 0x3E00;

constexpr int WarningPercentage = 75;  // 70 to 75 rate SO-SO and are still warned
constexpr MessageCode PoorScore = 180;
constexpr MessageCode NoTestLoaded = 105;

// A count right-aligned in 4 cells, as the score line shows it.
void PutCount(int count, int column) {
    assert(count >= 0 && count <= 9999);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%4d", count);
    GotoCell(column, 7);
    PutText(digits);
}

// The three values of row 7, in Emphasis.
void PutScoreValues() {
    CurrentAttribute = ColourScheme.Emphasis;
    PutCount(RightCount, 4);
    PutCount(AskedCount, 23);
    GotoCell(60, 7);
    PutText(PercentText);
}

// A text of an item, padded with blanks to its whole field: the original wrote each item over
// the last without clearing, so a shorter text kept the tail of a longer one and students read
// words that were not there. A length byte beyond its field is taken as the whole field, so
// the writer never runs into the next field or past the record.
template <int N>
void PutItemText(const CountedString<N>& text, int column, int row) {
    int length = text.length < N ? text.length : N;
    GotoCell(column, row);
    PutChars(text.text, length);
    for (int i = length; i < N; ++i) PutCell(' ');
}

// Where the run stands, for the web server's teacher's page.
void ReportRunProgress(int count) {
    ReportProgress(FullName.text, FullName.length, TestName.text, TestName.length, AskedCount, count, RightCount);
}

// Waits for "1" to LastChoiceKey; every other key, each half of an extended key included, is dropped.
uint8_t ReadAnswerKey() {
    for (;;) {
        uint8_t key = ReadKey();
        if (key >= '1' && key <= LastChoiceKey) return key;
    }
}

void AskItem(const TestItem& item, int count) {
    ++AskedCount;
    ReportRunProgress(count);
    CurrentAttribute = ItemAttribute;
    PutItemText(item.Question, 3, 9);
    for (int j = 1; j <= ChoiceCount; ++j) PutItemText(item.Choices[j - 1], 11, 10 + j);

    CurrentAttribute = ColourScheme.NormalText;
    MarkFocus(3, 9);
    uint8_t key = ReadAnswerKey();
    LastAnswerTime = SteadyMilliseconds();
    AppendChar(AnswerDigits, key);

    // Only a one-character Answer can be right; an empty or longer one never is.
    if (item.Answer.length == 1 && item.Answer.text[0] == key) {
        ++RightCount;
        CurrentAttribute = VerdictAttribute;
        GotoCell(25, 17);
        PutText("  CORRECT!  ");
        Delay(500);
    } else {
        GotoCell(25, 17);
        AlarmTone();
        CurrentAttribute = VerdictAttribute;
        PutText("   WRONG!   ");
        AlarmTone();
        Delay(500);
    }
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(25, 17);
    PutText("            ");

    PercentText = MakePercentText(RightCount, AskedCount);
    PutScoreValues();
    CurrentAttribute = ColourScheme.NormalText;
    ReportRunProgress(count);
}

void FillScoreRecord() {
    ScoreRecord = {};  // the bytes beyond each field's text are written as zeros
    StoreText(ScoreRecord.StudentName, FullName);
    StoreText(ScoreRecord.TestName, TestName);
    StoreText(ScoreRecord.Kind, ScoreKind);
    StoreText(ScoreRecord.Percentage, PercentText);
}

}  // namespace

CountedString<6> MakePercentText(int right, int asked) {
    assert(right >= 0 && asked >= 0 && right <= asked);
    int hundredths = HundredthsOfPercent(right, asked);
    char digits[48];
    std::snprintf(digits, sizeof digits, "%3d.%02d", hundredths / 100, hundredths % 100);
    return MakeText<6>(digits);
}

const char* RatingFor(int wholePercentage) {
    assert(wholePercentage >= 0 && wholePercentage <= 100);
    return RatingTable[RatingIndex(wholePercentage)].words;
}

void RunTest() {
    if (!TestLoaded) {
        ShowMessage(NoTestLoaded);
        return;
    }
    AskStudentName();
    CountedString<25> firstName = FirstWord(FullName);

    AskedCount = 0;
    OpenBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(4, 6);
    PutText(firstName);
    PutText(", your score thus far is");

    RightCount = 0;
    int count = ItemCount;  // taken once, before the first item
    assert(count >= 0 && count <= MaxTestItems);
    ReportRunProgress(count);
    PercentText = MakePercentText(0, 0);
    PutScoreValues();
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(10, 7);
    PutText("right out of");
    GotoCell(50, 7);
    PutText("% SCORE:");

    for (int j = 1; j <= ChoiceCount; ++j) {
        GotoCell(8, 10 + j);
        PutCell(uint8_t('0' + j));
        PutCell('.');
    }
    GotoCell(8, 16);
    PutText("Correct answer is?");

    AnswerDigits = {};
    long firstShown = SteadyMilliseconds();
    LastAnswerTime = firstShown;
    for (int i = 0; i < count; ++i) AskItem(TestItems[i], count);
    AnsweringMilliseconds = LastAnswerTime - firstShown;

    int whole = WholePercentage(RightCount, AskedCount);
    // The rating is written one cell after the sentence, as a text that begins with a blank.
    StoreText(RatingText, " ");
    AppendText(RatingText, RatingFor(whole));
    ClearRows(8, 15);
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(12, 10);
    PutText("This score qualifies you as a");
    CurrentAttribute = RatingAttribute;
    GotoCell(42, 10);
    PutText(RatingText);
    // The focus on the rating's first word: the ratings begin with a blank.
    int firstLetter = 0;
    while (firstLetter < RatingText.length - 1 && RatingText.text[firstLetter] == ' ') ++firstLetter;
    MarkFocus(42 + firstLetter, 10);

    // The result is kept as soon as the rating stands: it used to be written only after the
    // warning and the pause, so a break or a closed window there lost it (and let a poor score
    // be dodged). A failure to keep it is shown before the warning.
    FillScoreRecord();
    AppendScore();

    if (whole <= WarningPercentage) {
        AlarmTone();
        Delay(75);
        AlarmTone();
        ShowMessage(PoorScore);
    }
    Delay(2000);
    CloseBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
}
