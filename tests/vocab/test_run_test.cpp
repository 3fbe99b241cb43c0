// The Test command: whole runs read from the screen at each wait and from the score log byte by
// byte, the percentage and rating table, the keys an item ignores, and the odd records.
#include <cstring>
#include <string>
#include <vector>

#include "formats/rating_table.h"
#include "vocab_run_fixture.h"

namespace {

// The suffix " - press ESC" matters beyond the wording: ShownMessages and ItemWaits both use it to
// tell a message from other key waits.
const std::string PoorScoreMessage = "Poor score indicates you should review Learn section - press ESC";

// A test here queues every key first, calls RunTest once, and then looks back at the waits, tones
// and log bytes the run left. A key too few or too many therefore shows up in the checks
// afterwards, mainly as FakeKeysLeft not being 0.
class RunTestTest : public VocabRunFixture {
protected:
    // The base SetUp has to come first, because it enters the temporary directory in which the log
    // is then created. Starting from an empty log lets a test compare the whole file with the one
    // record it expects, or with "" when nothing may be appended.
    void SetUp() override {
        VocabRunFixture::SetUp();
        WriteFileBytes(ScoreLogName, "");
    }

    // The name entry's keys: the name, then Enter.
    static void TypeName(const char* name) {
        // Keys are consumed in the order they are queued, so this call comes before the answers to
        // the items.
        FakeType(name);
        FakeKeys({13});
    }
};

// The key waits of the items: those after the name entry that show the answer prompt.
std::vector<const FakeShownScreen*> ItemWaits() {
    // The result holds pointers to the recorded screens, not copies, in the order of the waits. An
    // item gives one entry for each key read while its prompt stands, so an ignored key adds
    // another entry for the same item.
    std::vector<const FakeShownScreen*> waits;
    for (const FakeShownScreen* shown : KeyWaits()) {
        bool prompt = ShownText(*shown, 8, 16, 25, 16) == "Correct answer is?\n";
        // The prompt stays in the box after the last item, so the wait for Esc under the poor
        // score message shows it too. Without this test a warned run would appear to have one item
        // more than it asked.
        bool message = ShownTopRow(*shown).find(" - press ESC") != std::string::npos;
        if (prompt && !message) waits.push_back(shown);
    }
    return waits;
}

// The moment the last verdict's pause ended: the ending begins here (0 when no item was asked).
long EndOfLastItem() {
    // Relies on 500 ms being the length of the verdict's pause. A recorded time is the moment the
    // Delay begins, so its length is added to get the end: a pause begun at 480 gives 980.
    std::vector<const FakeShownScreen*> pauses = DelaysOf(500);
    return pauses.empty() ? 0 : pauses.back()->time + 500;
}

// A tone that starts exactly at the given moment is included. The warning needs this, as its first
// tone starts at the very millisecond the last verdict's pause ends.
std::vector<FakeTone> TonesFrom(long start) {
    std::vector<FakeTone> tones;
    for (const FakeTone& tone : FakeTones())
        if (tone.start >= start) tones.push_back(tone);
    return tones;
}

// The two alarms 75 ms apart, then the short beep of message 180, from the given moment.
void ExpectWarningTones(long start) {
    // Every tone from the start onward is taken, so an extra sound later in the ending fails the
    // count as well. Counted from the start, the five begin at 0, 120, 315, 435 and 555, and the
    // last ends at 680.
    std::vector<FakeTone> tones = TonesFrom(start);
    // Guards the indexing below. A failure here leaves this helper but not the test that called
    // it, which goes on with its own checks.
    ASSERT_EQ(tones.size(), 5u);
    const FakeTone expected[] = {
        {440, start, 120},
        {350, start + 120, 120},
        {440, start + 240 + 75, 120},
        {350, start + 240 + 75 + 120, 120},
        {440, start + 480 + 75, 125},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tones[i].hertz, expected[i].hertz) << "tone " << i;
        EXPECT_EQ(tones[i].start, expected[i].start) << "tone " << i;
        EXPECT_EQ(tones[i].length, expected[i].length) << "tone " << i;
    }
}

// A full run at its simplest: one item, one right answer. It checks the box in three states, while
// the item waits, during the verdict and at the ending, then the log and the screen after the box
// has closed.
TEST_F(RunTestTest, OneRightOfOneScoresFullMarksWithoutWarning) {
    LoadTest("LESSON1", {TestRecord("A word for happy", {"glad", "sad", "mad", "bad"}, "1")});
    // Clears what loading the test left behind, so that the waits and tones examined below belong
    // to the run alone. It stands before the keys are queued, and recording is turned on again
    // after it.
    FakeReset();
    FakeRecordScreens(true);
    // Rows 1 and 25 are left out: messages appear in row 1 and the clock in row 25, so neither has
    // to be the same after the run.
    std::string before = ScreenText(1, 2, 80, 24);
    std::memset(&ScoreRecord, 0xFF, sizeof ScoreRecord);  // an earlier run's bytes must not show
    TypeName("Ann Lee");
    // No Esc is queued, because 100 % brings no warning message to dismiss.
    FakeKeys({'1'});
    RunTest();

    std::vector<const FakeShownScreen*> items = ItemWaits();
    ASSERT_EQ(items.size(), 1u);
    // The score line still counts 0 of 0 here, since the waiting item is added only after its
    // answer. The greeting uses just the first word of the name, while the log record below
    // carries "Ann Lee" whole.
    EXPECT_EQ(ShownText(*items[0], 1, 5, 78, 19), R"(╔════════════════════════════════════════════════════════════════════════════╗
║  Ann, your score thus far is                                               ║
║     0  right out of    0                       % SCORE:    0.00            ║
║                                                                            ║
║ A word for happy                                                           ║
║                                                                            ║
║      1. glad                                                               ║
║      2. sad                                                                ║
║      3. mad                                                                ║
║      4. bad                                                                ║
║                                                                            ║
║      Correct answer is?                                                    ║
║                                                                            ║
║                                                                            ║
╚════════════════════════════════════════════════════════════════════════════╝
)");

    std::vector<const FakeShownScreen*> verdicts = DelaysOf(500);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(ShownText(*verdicts[0], 25, 17, 36, 17), "  CORRECT!\n");
    // ScreenText drops trailing blanks, so the text alone cannot show how wide the verdict is. The
    // attributes prove that all 12 cells, columns 25 to 36, were written.
    EXPECT_EQ(ShownAttributes(*verdicts[0], 25, 17, 36, 17, {{0x74, 'V'}}), "VVVVVVVVVVVV\n");

    std::vector<const FakeShownScreen*> endings = DelaysOf(2000);
    ASSERT_EQ(endings.size(), 1u);
    // With no warning in between, the closing pause begins in the same millisecond in which the
    // verdict's pause ends.
    EXPECT_EQ(endings[0]->time, EndOfLastItem());
    // By now the question, the choices and the verdict have been blanked and the score brought up
    // to date, while the prompt is left standing.
    EXPECT_EQ(ShownText(*endings[0], 1, 5, 78, 19), R"(╔════════════════════════════════════════════════════════════════════════════╗
║  Ann, your score thus far is                                               ║
║     1  right out of    1                       % SCORE:  100.00            ║
║                                                                            ║
║                                                                            ║
║          This score qualifies you as a  SUPER WORD SCHOLAR.                ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║      Correct answer is?                                                    ║
║                                                                            ║
║                                                                            ║
╚════════════════════════════════════════════════════════════════════════════╝
)");
    // The rating fills 20 cells from column 42: a leading blank and the 19 characters of "SUPER
    // WORD SCHOLAR.". The sentence before it takes the 30 columns from 12 to 41.
    EXPECT_EQ(ShownAttributes(*endings[0], 42, 10, 61, 10, {{0x3E, 'R'}}), std::string(20, 'R') + "\n");

    EXPECT_TRUE(FakeTones().empty());
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Ann Lee", "LESSON1", "100.00"));
    // The text under the box must come back exactly as it was before RunTest.
    EXPECT_EQ(ScreenText(1, 2, 80, 24), before) << "the box is closed";
}

// Monochrome: the roles take their monochrome values, the item, verdict and rating attributes
// stay fixed. A wrong answer sounds an alarm before and after its verdict.
TEST_F(RunTestTest, WrongAnswerInMonochrome) {
    ColourScheme = ColourSchemeMonochrome;
    ColourAdapter = false;
    LoadTest("GLAD", {TestRecord("Which word means glad?", {"happy", "sad", "angry", "calm"}, "1")});
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Bo");
    // The '2' is wrong for an answer of "1", and the Esc dismisses the warning that 0 % brings.
    FakeKeys({'2', 27});
    RunTest();

    // The letters make the picture below readable: f is the border, n the plain inside, E the
    // three score figures, q the item's fields, V the verdict and R the rating.
    const AttributeLegend legend = {{0x10, 'f'}, {0x0F, 'n'}, {0x70, 'E'}, {0x0B, 'q'}, {0x74, 'V'}, {0x3E, 'R'}};
    std::vector<const FakeShownScreen*> items = ItemWaits();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(ShownAttributes(*items[0], 1, 5, 78, 19, legend),
              R"(ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnEEEEnnnnnnnnnnnnnnnEEEEnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnEEEEEEnnnnnnnnnnnnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnqqqqqqqqqqqqqqqqqqqqqqqqqnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnqqqqqqqqqqqqqqqqqqqqqqqqqnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnqqqqqqqqqqqqqqqqqqqqqqqqqnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnqqqqqqqqqqqqqqqqqqqqqqqqqnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
fnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnf
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
)");

    // Each alarm holds two Delays of 120 ms: the first alarm sounds over an empty verdict
    // place, the second over the verdict.
    std::vector<const FakeShownScreen*> alarms = DelaysOf(120);
    // The item gives Delays 0 to 3, and the closing warning adds four more of the same length,
    // hence "at least". Entries 0 and 2 are the starts of the alarms before and after the verdict.
    ASSERT_GE(alarms.size(), 4u);
    EXPECT_EQ(ShownText(*alarms[0], 25, 17, 36, 17), "\n");
    EXPECT_EQ(ShownText(*alarms[2], 25, 17, 36, 17), "   WRONG!\n");
    std::vector<const FakeShownScreen*> verdicts = DelaysOf(500);
    ASSERT_EQ(verdicts.size(), 1u);
    // The verdict's pause follows directly on the second half of the second alarm, with no gap.
    EXPECT_EQ(verdicts[0]->time, alarms[3]->time + 120);
    EXPECT_EQ(ShownText(*verdicts[0], 25, 17, 36, 17), "   WRONG!\n");
    EXPECT_EQ(ShownAttributes(*verdicts[0], 25, 17, 36, 17, legend), "VVVVVVVVVVVV\n");
    // The figure here would read 0.00 after a wrong answer as well, as 0 of 1 is also 0 %.
    EXPECT_EQ(ShownText(*verdicts[0], 60, 7, 65, 7), "  0.00\n") << "the score changes after the verdict";

    std::vector<const FakeShownScreen*> endings = DelaysOf(2000);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(ShownText(*endings[0], 4, 7, 65, 7), "   0  right out of    1                       % SCORE:    0.00\n");
    EXPECT_EQ(ShownText(*endings[0], 42, 10, 61, 10), " SHAMEFUL WORD WIMP!\n");
    // Only the rating itself stands out: the 30 cells of the sentence keep the plain attribute and
    // the 20 after them take the rating's.
    EXPECT_EQ(ShownAttributes(*endings[0], 12, 10, 61, 10, legend), std::string(30, 'n') + std::string(20, 'R') + "\n");
    EXPECT_EQ(ShownAttributes(*endings[0], 4, 6, 8, 6, legend), "nnnnn\n");

    // This list runs on to the end of the run and so includes the warning's tones; just the first
    // alarm's pair is checked here, and ExpectWarningTones takes the rest from the end of the
    // item.
    std::vector<FakeTone> verdictTones = TonesFrom(alarms[0]->time);
    ASSERT_GE(verdictTones.size(), 4u);
    EXPECT_EQ(verdictTones[0].hertz, 440);
    EXPECT_EQ(verdictTones[1].hertz, 350);
    ExpectWarningTones(EndOfLastItem());
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Bo", "GLAD", "  0.00"));
}

// One run of the parameterised test. The percent is the six-character text as shown and logged,
// with leading blanks, and the rating includes the blank that precedes it on the screen.
struct WholeRun {
    int items;
    int right;  // the first ones are answered right, the rest wrong
    const char* percent;
    const char* rating;
    bool warned;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as WholeRun. It makes a failing case read "2 of 3" instead of a dump of the struct's bytes.
void PrintTo(const WholeRun& run, std::ostream* out) { *out << run.right << " of " << run.items; }

// Takes the log set-up and TypeName from RunTestTest and adds the parameter, so each WholeRun gets
// a fresh directory and an empty log.
class WholeRunTest : public RunTestTest, public ::testing::WithParamInterface<WholeRun> {};

TEST_P(WholeRunTest, ScoresRatesWarnsAndLogs) {
    const WholeRun run = GetParam();
    std::vector<std::string> records;
    for (int i = 1; i <= run.items; ++i) {
        std::string question = "Question " + std::to_string(i);
        // Every item has the answer "2", so a '2' is right and a '3' wrong whatever the item. The
        // numbered question shows which item a recorded wait belongs to.
        records.push_back(TestRecord(question.c_str(), {"a", "b", "c", "d"}, "2"));
    }
    LoadTest("MIXED", records);
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Carla Diaz");
    for (int i = 0; i < run.items; ++i) FakeKeys({i < run.right ? '2' : '3'});
    // Queued only for a warned run. In a run without a message the Esc would be left over and fail
    // the FakeKeysLeft check.
    if (run.warned) FakeKeys({27});
    RunTest();

    // While an item waits, the score line still shows the items before it.
    std::vector<const FakeShownScreen*> items = ItemWaits();
    // Must hold before items is indexed below. Each answer is accepted at once, so there is
    // exactly one wait for each item.
    ASSERT_EQ(int(items.size()), run.items);
    for (int i = 0; i < run.items; ++i) {
        char asked[16];
        // Columns 23 to 26 hold the number asked, right-aligned in four places. At the third item
        // i is 2, and the cells read "   2".
        std::snprintf(asked, sizeof asked, "%4d\n", i);
        EXPECT_EQ(ShownText(*items[size_t(i)], 23, 7, 26, 7), asked) << "item " << i + 1;
        EXPECT_EQ(ShownText(*items[size_t(i)], 3, 9, 20, 9), "Question " + std::to_string(i + 1) + "\n");
    }

    std::vector<const FakeShownScreen*> endings = DelaysOf(2000);
    ASSERT_EQ(endings.size(), 1u);
    char scoreLine[96];
    // The line covers columns 4 to 65: both counts are four wide and the percentage six, so its
    // length does not change with the score.
    std::snprintf(scoreLine, sizeof scoreLine, "%4d  right out of %4d                       %% SCORE:  %s\n", run.right,
                  run.items, run.percent);
    EXPECT_EQ(ShownText(*endings[0], 4, 7, 65, 7), scoreLine);
    EXPECT_EQ(ShownText(*endings[0], 12, 10, 61, 10), std::string("This score qualifies you as a ") + run.rating + "\n");

    if (run.warned) {
        ExpectWarningTones(EndOfLastItem());
        EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
        // The warning's beep starts 555 ms after the last item and lasts 125, so the closing pause
        // begins at 680. The wait for Esc itself adds no time on the fake clock.
        EXPECT_EQ(endings[0]->time, EndOfLastItem() + 555 + 125);
    } else {
        EXPECT_TRUE(TonesFrom(EndOfLastItem()).empty());
        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_EQ(endings[0]->time, EndOfLastItem());
    }
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Carla Diaz", "MIXED", run.percent));
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeRunTest,
                         ::testing::Values(WholeRun{3, 2, " 66.67", " POOR WORD SCHOLAR.", true},
                                           WholeRun{4, 3, " 75.00", " SO-SO WORD SCHOLAR.", true},
                                           WholeRun{25, 19, " 76.00", " SO-SO WORD SCHOLAR.", false},
                                           WholeRun{32, 1, "  3.13", " SHAMEFUL WORD WIMP!", true},
                                           // 94.74 % rates by its whole part, 94; 75.76 % is warned
                                           WholeRun{19, 18, " 94.74", " WORD SCHOLAR.", false},
                                           WholeRun{33, 25, " 75.76", " SO-SO WORD SCHOLAR.", true},
                                           WholeRun{10, 8, " 80.00", " GOOD WORD SCHOLAR.", false}));

// Calls the functions directly, with no fixture, as they need neither screen nor files. The
// displayed text is rounded to two decimals while the rating uses the cut whole part, so the two
// are checked separately.
TEST(PercentAndRating, TextsAndRatingsForScores) {
    // The rating goes by the whole part of the percentage, cut, not rounded: 89.47 is 89.
    struct Case {
        int right, asked;
        const char* text;
        int whole;
        const char* rating;
    };
    // 16 of 23 is 69.565..., shown as 69.57 but rated by 69, so it stays POOR. 0 of 0 is included
    // because it must give 0.00 without dividing.
    const Case cases[] = {
        {0, 0, "  0.00", 0, "SHAMEFUL WORD WIMP!"},
        {8, 10, " 80.00", 80, "GOOD WORD SCHOLAR."},
        {19, 20, " 95.00", 95, "SUPER WORD SCHOLAR."},
        {3, 5, " 60.00", 60, "POOR WORD SCHOLAR."},
        {2, 3, " 66.67", 66, "POOR WORD SCHOLAR."},
        {1, 32, "  3.13", 3, "SHAMEFUL WORD WIMP!"},
        {3, 4, " 75.00", 75, "SO-SO WORD SCHOLAR."},
        {1, 1, "100.00", 100, "SUPER WORD SCHOLAR."},
        {9, 10, " 90.00", 90, "WORD SCHOLAR."},
        {17, 19, " 89.47", 89, "GOOD WORD SCHOLAR."},
        {16, 23, " 69.57", 69, "POOR WORD SCHOLAR."},
        {13, 22, " 59.09", 59, "SHAMEFUL WORD WIMP!"},
        {1, 160, "  0.63", 0, "SHAMEFUL WORD WIMP!"},  // 0.625: the half goes up
        {1, 3, " 33.33", 33, "SHAMEFUL WORD WIMP!"},
        {0, 7, "  0.00", 0, "SHAMEFUL WORD WIMP!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + " of " + std::to_string(c.asked));
        // Six characters are just enough for "100.00"; smaller values are filled with blanks on
        // the left, as in "  3.13".
        CountedString<6> text = MakePercentText(c.right, c.asked);
        EXPECT_EQ(AsString(text), c.text);
        EXPECT_EQ(WholePercentage(c.right, c.asked), c.whole);
        EXPECT_STREQ(RatingFor(c.whole), c.rating);
    }
    // Both sides of every limit are tried, 59/60, 69/70, 79/80, 89/90 and 94/95, along with the
    // ends 0 and 100, so moving a limit by one breaks a check.
    const struct {
        int whole;
        const char* rating;
    } edges[] = {
        {59, "SHAMEFUL WORD WIMP!"}, {60, "POOR WORD SCHOLAR."}, {69, "POOR WORD SCHOLAR."},
        {70, "SO-SO WORD SCHOLAR."}, {79, "SO-SO WORD SCHOLAR."}, {80, "GOOD WORD SCHOLAR."},
        {89, "GOOD WORD SCHOLAR."}, {90, "WORD SCHOLAR."}, {94, "WORD SCHOLAR."},
        {95, "SUPER WORD SCHOLAR."}, {100, "SUPER WORD SCHOLAR."}, {0, "SHAMEFUL WORD WIMP!"},
    };
    for (const auto& edge : edges) EXPECT_STREQ(RatingFor(edge.whole), edge.rating) << edge.whole;
}

// LoadTest is not called, so the state is the one the fixture sets at start-up. The single Esc is
// for the message; a name entry would have needed more keys.
TEST_F(RunTestTest, NoTestLoadedShows105AndAsksNoName) {
    FakeKeys({27});
    RunTest();

    EXPECT_EQ(ShownMessages(), std::vector<std::string>{"No file opened yet. Use Open/Open first - press ESC"});
    EXPECT_EQ(FakeKeysLeft(), 0);
    // Searches the box area of every recorded wait, not just the last, so a name box that opened
    // and closed again would be found as well.
    for (const FakeShownScreen& shown : FakeShownScreens())
        EXPECT_EQ(ShownText(shown, 2, 5, 79, 19).find("name"), std::string::npos) << "no name box";
    // The refusal must come before anything is logged: the empty file from SetUp stays empty.
    EXPECT_EQ(ReadFileBytes(ScoreLogName), "");
}

// Esc, letters, "0", "5", Enter and the extended keys, each half judged alone, pass by without
// a sound; the run goes on only with "1" to "4".
TEST_F(RunTestTest, AnItemWaitsForOneToFour) {
    LoadTest("KEYS", {TestRecord("Pick three", {"x", "y", "z", "w"}, "3")});
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Dee");
    FakeKeys({27, 'a', 'Z', '0', '5', 13, ' ', 0, ScanF1, 0, ScanUp, 0, ScanF10, 0, ScanDel, '9', '3'});
    RunTest();

    std::vector<const FakeShownScreen*> items = ItemWaits();
    // One wait for each key code read: seven plain codes, four extended keys of two codes each,
    // then '9' and '3', which makes 17.
    ASSERT_EQ(items.size(), 17u);
    // All of video memory is compared, text and attributes, so an ignored key may not even echo
    // its character.
    for (const FakeShownScreen* shown : items) EXPECT_EQ(std::memcmp(shown->video, items[0]->video, VideoBytes), 0);
    EXPECT_TRUE(FakeTones().empty());
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Dee", "KEYS", "100.00"));
}

// The web server's teacher's page follows the run: the name as typed without its padding, the
// test, each item as it is shown and the right count after each answer.
TEST_F(RunTestTest, ReportsItsProgressAtTheStartAtEachItemAndAfterEachAnswer) {
    LoadTest("PAIR", {TestRecord("First", {"a", "b", "c", "d"}, "2"), TestRecord("Second", {"a", "b", "c", "d"}, "4")});
    FakeReset();
    TypeName("Dee Ray");
    // '2' is right for the first item and '1' wrong for the second. That makes 50 %, which is
    // warned, hence the Esc.
    FakeKeys({'2', '1', 27});
    RunTest();

    // The numbers are the item shown, the items in the test and the right answers so far. The last
    // two reports are equal because the second answer is wrong and leaves the count at 1.
    const std::vector<FakeProgress> expected = {
        {"Dee Ray", "PAIR", 0, 2, 0}, {"Dee Ray", "PAIR", 1, 2, 0}, {"Dee Ray", "PAIR", 1, 2, 1},
        {"Dee Ray", "PAIR", 2, 2, 1}, {"Dee Ray", "PAIR", 2, 2, 1},
    };
    EXPECT_EQ(FakeProgressReports(), expected);
}

// Only an Answer of exactly one character can match: an empty one, one counted as two, and a
// "5" are wrong whatever is pressed.
TEST_F(RunTestTest, BadAnswerFieldsAreNeverRight) {
    std::string empty = TestRecord("Empty answer", {"a", "b", "c", "d"}, "1");
    // Byte 179 is the answer's length: the question takes 1 + 74 bytes and each of the four
    // choices 1 + 25, so 75 + 4 * 26 = 179. Code that looked at the character without its length
    // would accept the '1' still lying there.
    empty[179] = 0;  // the "1" stays in the byte after the length
    std::string two = TestRecord("Answer counted as two", {"a", "b", "c", "d"}, "1");
    two[179] = 2;
    std::string five = TestRecord("Answer five", {"a", "b", "c", "d"}, "5");
    LoadTest("BAD", {empty, two, five});
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Eve");
    // The '1' equals the stored character of the first two items, so their length alone makes them
    // wrong. The third item's "5" lies outside the keys an item accepts.
    FakeKeys({'1', '1', '1', 27});
    RunTest();

    // An alarm is two Delays of 120 ms, so three wrong items give 12 and the warning 4, 16 in all.
    // The warning's beep lasts 125 ms and is not counted.
    EXPECT_EQ(DelaysOf(120).size(), 3u * 4 + 4) << "two alarms per item, two for the warning";
    std::vector<const FakeShownScreen*> endings = DelaysOf(2000);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(ShownText(*endings[0], 4, 7, 65, 7), "   0  right out of    3                       % SCORE:    0.00\n");
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Eve", "BAD", "  0.00"));
}

// Each item text is padded with blanks to its whole field, so nothing of a longer earlier item
// stays: checked cell by cell to the end of each field, in the item attribute.
TEST_F(RunTestTest, ShorterTextsLeaveNothingOfTheEarlierItem) {
    // Each text of the second item is shorter than the one it replaces, and its third choice is
    // empty, the case in which a field could most easily be left undrawn.
    LoadTest("TAILS", {TestRecord("The quick brown fox jumps", {"elephant", "giraffe", "hippo", "zebra"}, "1"),
                       TestRecord("Cat", {"ox", "gnu", "", "yak"}, "1")});
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Fay");
    FakeKeys({'1', '1'});
    RunTest();

    std::vector<const FakeShownScreen*> items = ItemWaits();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ShownText(*items[1], 2, 9, 40, 14), R"( Cat

      1. ox
      2. gnu
      3.
      4. yak
)");
    const AttributeLegend legend = {{0x0B, 'q'}};
    const std::string choiceField = std::string(25, 'q') + "\n";
    // Dropped trailing blanks look the same whether the item wrote them or not. The attribute
    // settles it: all 74 cells from column 3 to 76 must carry the item's own.
    EXPECT_EQ(ShownAttributes(*items[1], 3, 9, 76, 9, legend), std::string(74, 'q') + "\n");
    // Columns 11 to 35 are the 25 cells of a choice. The row of the empty choice must be filled
    // just like the others.
    EXPECT_EQ(ShownAttributes(*items[1], 11, 11, 35, 14, legend), choiceField + choiceField + choiceField + choiceField);
    EXPECT_EQ(ShownText(*items[1], 3, 9, 76, 9), "Cat\n") << "blanks to the end of the question's field";
    EXPECT_EQ(ShownText(*items[1], 11, 11, 35, 14), "ox\ngnu\n\nyak\n");
}

// Length bytes beyond their fields (a question of 200, a choice of 90) load as they are and are
// shown cut to the field: 74 and 25 characters, nothing of the next field or the next record.
TEST_F(RunTestTest, LengthBytesBeyondTheirFieldsAreCut) {
    std::string record = TestRecord("", {"", "", "", ""}, "4");
    // A length of 200 would reach past the whole question into the choices. The byte after the 74
    // Q's is the first choice's length, 90, which is the code of 'Z', so reading one too many
    // would put a Z on the screen.
    record[0] = char(200);
    std::memset(&record[1], 'Q', 74);
    record[75] = char(90);
    std::memset(&record[76], 'c', 25);
    std::string next = TestRecord("Second", {"n", "n", "n", "n"}, "4");
    LoadTest("LONG", {record, next});
    // The loader does not correct the lengths, so the cut must happen where the texts are drawn.
    EXPECT_EQ(std::memcmp(&TestItems[0], record.data(), TestItemBytes), 0) << "loaded unchanged";
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Gus");
    FakeKeys({'4', '4'});
    RunTest();

    std::vector<const FakeShownScreen*> items = ItemWaits();
    ASSERT_EQ(items.size(), 2u);
    // The box has 76 cells between its borders. The rows below add up to that: 1 + 74 + 1 for the
    // question, and 9 + 25 + 42 for the first choice.
    const std::string blankRow = "║" + std::string(76, ' ') + "║\n";
    EXPECT_EQ(ShownText(*items[0], 1, 8, 78, 12),
              blankRow +                                                  // row 8
              "║ " + std::string(74, 'Q') + " ║\n" +                       // the question, cut to 74
              blankRow +                                                  // row 10
              "║      1. " + std::string(25, 'c') + std::string(42, ' ') + "║\n" +  // cut to 25
              "║      2." + std::string(68, ' ') + "║\n");
}

// An empty test asks nothing and divides by nothing: 0 of 0 is 0.00, rated and warned as 0 %.
TEST_F(RunTestTest, TestWithoutItemsScoresZero) {
    // An empty test still counts as loaded, so RunTest asks for the name and goes through to the
    // ending instead of showing the message for no open file.
    LoadTest("EMPTY", {});
    ASSERT_EQ(ItemCount, 0);
    FakeReset();
    FakeRecordScreens(true);
    TypeName("Hal");
    FakeKeys({27});
    RunTest();

    EXPECT_TRUE(ItemWaits().empty());
    // With no verdict there is no pause, so EndOfLastItem would give 0 here.
    EXPECT_TRUE(DelaysOf(500).empty());
    std::vector<const FakeShownScreen*> endings = DelaysOf(2000);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(ShownText(*endings[0], 4, 7, 65, 7), "   0  right out of    0                       % SCORE:    0.00\n");
    EXPECT_EQ(ShownText(*endings[0], 12, 10, 61, 10), "This score qualifies you as a  SHAMEFUL WORD WIMP!\n");
    // Nothing has delayed since FakeReset, so the warning starts at time 0 on the fake clock.
    ExpectWarningTones(0);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
    EXPECT_EQ(FakeKeysLeft(), 0);
    // A run that asked nothing is still logged, with the same 0.00 as one in which every answer
    // was wrong.
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Hal", "EMPTY", "  0.00"));
}

}  // namespace
