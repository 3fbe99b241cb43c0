// A whole Test run with the real program: the name box, four items answered three right and one
// wrong, each item written whole over the one before, the running score after each answer, the
// rating, the record appended to the score log as soon as the rating stands, and the warning a
// score of 75 gets.
#include <string>
#include <vector>

#include "session_fixture.h"
#include "formats/test_item.h"

namespace {

constexpr int NormalText = 0x0F, Emphasis = 0x4F;
constexpr int ItemAttribute = 0x0B, RatingAttribute = 0x3E;

// The second question and its choices are shorter than the first's: nothing of the first stays.
const std::vector<ItemText> WordList = {
    {"Which word means plentiful?", {"scarce", "abundant", "narrow", "hollow"}, "2"},
    {"TERSE means?", {"brief", "wordy", "loud", "fast"}, "1"},
    {"Which word means very old?", {"ancient", "modern", "recent", "young"}, "1"},
    {"Which word means to shout?", {"whisper", "mumble", "hum", "yell"}, "4"},
};

struct Answer {
    const char* key;
    bool right;
    const char* rightCount;  // row 7 after the answer
    const char* askedCount;
    const char* percentage;
};

// The third is typed after keys that answer nothing: had one of them been taken as an answer,
// it would have been a wrong one, and the right answer typed next would have gone to item 4.
constexpr Answer Answers[] = {
    {"2", true, "   1", "   1", "100.00"},
    {"3", false, "   1", "   2", " 50.00"},
    {"1", true, "   2", "   3", " 66.67"},
    {"4", true, "   3", "   4", " 75.00"},
};

const std::string NameBox = R"(╔══════════════════════════════════════════════════════════╗
║ Press ENTER or RETURN when finished.                     ║
║                                                          ║
║ Type in your full name:                                  ║
║                                                          ║
║                                                          ║
╚══════════════════════════════════════════════════════════╝
)";

const std::string FirstItem = R"(╔════════════════════════════════════════════════════════════════════════════╗
║  Ann, your score thus far is                                               ║
║     0  right out of    0                       % SCORE:    0.00            ║
║                                                                            ║
║ Which word means plentiful?                                                ║
║                                                                            ║
║      1. scarce                                                             ║
║      2. abundant                                                           ║
║      3. narrow                                                             ║
║      4. hollow                                                             ║
║                                                                            ║
║      Correct answer is?                                                    ║
║                                                                            ║
║                                                                            ║
╚════════════════════════════════════════════════════════════════════════════╝
)";

// Rows 1 to 24 while the warning stands; row 25 holds the clock, whose minute is not fixed.
const std::string WarningScreen = R"(Poor score indicates you should review Learn section - press ESC
╔═══════════════════╗
║  Open  Test  Exit ║
╚═══════╦══════╦════╝
╔════════════════════════════════════════════════════════════════════════════╗
║  Ann, your score thus far is                                               ║
║     3  right out of    4                       % SCORE:   75.00            ║
║                                                                            ║
║                                                                            ║
║          This score qualifies you as a  SO-SO WORD SCHOLAR.                ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║                                                                            ║
║      Correct answer is?                                                    ║
║                                                                            ║
║                                                                            ║
╚════════════════════════════════════════════════════════════════════════════╝





)";

std::string RowsOneTo24(const PtyTerminal& terminal) {
    std::string text = terminal.ScreenText();
    return text.substr(0, text.rfind('\n', text.size() - 2) + 1);
}

// Item (from 0) as it stands: each text padded with blanks to the end of its field (74 cells for
// the question, 25 for a choice), in the item attribute, cell by cell, whatever stood there.
bool ItemShown(const PtyTerminal& terminal, size_t item) {
    const ItemText& now = WordList[item];
    if (terminal.TextAt(3, 9, QuestionRoom) != Padded(now.question, QuestionRoom)) return false;
    if (AttributeFaults(terminal, 3, 9, QuestionRoom, ItemAttribute) != "") return false;
    for (int j = 0; j < ChoiceCount; ++j) {
        if (terminal.TextAt(11, 11 + j, ChoiceRoom) != Padded(now.choices[j], ChoiceRoom)) return false;
        if (AttributeFaults(terminal, 11, 11 + j, ChoiceRoom, ItemAttribute) != "") return false;
    }
    return true;
}

TEST(ProgramTestRun, ThreeRightOfFourRateSoSoAreLoggedAndThenWarned) {
    TempDirectory directory;
    directory.WriteFile("WORDLIST.TST", TestFileBytes(WordList));
    // Two earlier results; the log lives on from run to run.
    const std::string earlier = ScoreRecordFor("Bo Ek", "VERBS", " 50.00") +
                                ScoreRecordFor("Cy Lund", "NOUNS2", "100.00");
    directory.WriteFile(ScoreLogName, earlier);

    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    ASSERT_TRUE(terminal.WaitForTextAt(6, 23, "Name of file to open or create:"));
    terminal.SendText("wordlist");
    ASSERT_TRUE(terminal.WaitForTextAt(38, 23, "WORDLIST"));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, OpenPullDown); }, "the bar after Open"));

    // The name box: Esc and an empty Enter do not leave it; the name keeps its small letters.
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return Picture(terminal, 10, 8, 60, 7) == NameBox && terminal.CursorVisible() &&
                   terminal.CursorColumn() == 12 && terminal.CursorRow() == 12;
        },
        "the name box with the cursor in its field"));
    EXPECT_EQ(AttributeFaults(terminal, 12, 12, 40, Emphasis), "");
    terminal.SendKey(PtyKey::Escape);
    terminal.SendKey(PtyKey::Enter);
    terminal.SendText("Ann Lee");
    ASSERT_TRUE(terminal.WaitForTextAt(12, 12, "Ann Lee "));
    EXPECT_EQ(terminal.TextAt(10, 12, 60), "║ " + Padded("Ann Lee", 57) + "║");
    terminal.SendKey(PtyKey::Enter);

    // The first item, with 0 right out of 0 before any answer.
    ASSERT_TRUE(terminal.WaitUntil([&] { return Picture(terminal, 1, 5, 78, 15) == FirstItem; },
                                   "the test box with the first item"));
    EXPECT_EQ(AttributeFaults(terminal, 3, 9, 27, ItemAttribute), "");
    for (int j = 0; j < ChoiceCount; ++j) {
        EXPECT_EQ(AttributeFaults(terminal, 8, 11 + j, 2, NormalText), "");
        EXPECT_EQ(AttributeFaults(terminal, 11, 11 + j, int(WordList[0].choices[j].size()), ItemAttribute), "");
    }
    for (int column : {4, 23}) EXPECT_EQ(AttributeFaults(terminal, column, 7, 4, Emphasis), "");
    EXPECT_EQ(AttributeFaults(terminal, 60, 7, 6, Emphasis), "");

    int bellsBeforeLastAnswer = 0;
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE("item " + std::to_string(item + 1));
        const Answer& answer = Answers[item];
        int bells = terminal.BellCount();
        size_t before = terminal.OutputSize();
        if (item == 3) bellsBeforeLastAnswer = bells;
        if (item == 2) {
            // None of these answers an item: digits out of range, a letter, Esc, Enter, a function
            // key and a cursor key (each half of their two codes).
            terminal.SendText("0");
            terminal.SendText("5");
            terminal.SendText("x");
            terminal.SendKey(PtyKey::Escape);
            terminal.SendKey(PtyKey::Enter);
            terminal.SendKey(PtyKey::F1);
            terminal.SendKey(PtyKey::Up);
        }
        terminal.SendText(answer.key);
        ASSERT_TRUE(terminal.WaitUntil(
            [&] {
                return terminal.TextAt(4, 7, 4) == answer.rightCount &&
                       terminal.TextAt(23, 7, 4) == answer.askedCount &&
                       terminal.TextAt(60, 7, 6) == answer.percentage &&
                       (item == 3 || ItemShown(terminal, size_t(item + 1)));
            },
            std::string("the score ") + answer.rightCount + " of " + answer.askedCount + " and the next item"));
        std::string verdict = terminal.Output().substr(before);
        EXPECT_NE(verdict.find(answer.right ? "CORRECT!" : "WRONG!"), std::string::npos) << terminal.Dump();
        EXPECT_EQ(verdict.find(answer.right ? "WRONG!" : "CORRECT!"), std::string::npos) << terminal.Dump();
        if (item < 3) {
            EXPECT_EQ(terminal.BellCount() - bells, answer.right ? 0 : 2);  // the alarm before and after WRONG!
        }
    }

    // The rating, then the warning, which holds everything until Esc; the record is in already.
    ASSERT_TRUE(
        terminal.WaitUntil([&] { return RowsOneTo24(terminal) == WarningScreen; }, "the rating and the warning"));
    EXPECT_EQ(AttributeFaults(terminal, 42, 10, 20, RatingAttribute), "");
    EXPECT_EQ(AttributeFaults(terminal, 12, 10, 29, NormalText), "");
    EXPECT_EQ(AttributeFaults(terminal, 1, 1, 76, Emphasis), "");
    EXPECT_EQ(terminal.BellCount() - bellsBeforeLastAnswer, 3);  // the alarm twice, then the message's tone
    EXPECT_EQ(directory.ReadFile(ScoreLogName).size(), earlier.size() + ScoreRecordBytes);
    int bells = terminal.BellCount();
    ASSERT_TRUE(AcknowledgeMessage(terminal, "Poor score indicates you should review Learn section"));

    // After the pause the box closes and the bar is back; the record follows the earlier two.
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return PullDownClosed(terminal, TestPullDown) && terminal.TextAt(1, 1, 38) == StatusLineText &&
                   terminal.RowText(10) == std::string(80, ' ');
        },
        "the bar after the run"));
    EXPECT_EQ(terminal.BellCount(), bells);  // the log was appended to without a message
    std::string log = directory.ReadFile(ScoreLogName);
    ASSERT_EQ(log.size(), size_t(3 * ScoreRecordBytes));
    EXPECT_EQ(log.substr(0, earlier.size()), earlier);
    // All four fields are full, so every byte of the record is fixed.
    std::string record = std::string(1, char(40)) + "Ann Lee" + std::string(33, ' ') +  // offset 0
                         char(8) + "WORDLIST" +                                          // offset 41
                         char(4) + "TST*" +                                              // offset 50
                         char(6) + " 75.00";                                             // offset 55
    ASSERT_EQ(record.size(), size_t(ScoreRecordBytes));
    EXPECT_EQ(log.substr(earlier.size()), record);
}

// A typed character whose code page 437 code is a control is no key: the heart (3) would have
// been Ctrl-C, which ends the program and loses the run.
TEST(ProgramTestRun, AHeartTypedInTheNameIsDroppedAndTheRunGoesOn) {
    TempDirectory directory;
    directory.WriteFile("WORDLIST.TST", TestFileBytes({WordList[0]}));
    directory.WriteFile(ScoreLogName, "");

    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    ASSERT_TRUE(terminal.WaitForTextAt(6, 23, "Name of file to open or create:"));
    terminal.SendText("wordlist");
    ASSERT_TRUE(terminal.WaitForTextAt(38, 23, "WORDLIST"));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, OpenPullDown); }, "the bar after Open"));
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(terminal.WaitUntil([&] { return Picture(terminal, 10, 8, 60, 7) == NameBox; }, "the name box"));

    terminal.SendText("I ♥ words");
    ASSERT_TRUE(terminal.WaitForTextAt(12, 12, "I  words "));
    EXPECT_FALSE(terminal.Ended());
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitForTextAt(3, 9, WordList[0].question));
    terminal.SendText("2");
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));
    std::string log = directory.ReadFile(ScoreLogName);
    ASSERT_EQ(log.size(), size_t(ScoreRecordBytes));
    EXPECT_EQ(log.substr(0, 41), std::string(1, char(40)) + Padded("I  words", 40));

    ASSERT_TRUE(ChooseCommand(terminal, ExitPullDown));
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_TRUE(terminal.TerminalRestored());
}

// The progress for the web server's teacher's page goes out only when it is asked for: the name
// (as UTF-8 in hexadecimal, so that its semicolon splits nothing), the test, each item shown and the right count after each answer.
// A terminal user, who never asked, gets no such sequence at all.
TEST(ProgramTestRun, ReportsItsProgressOnlyWhenAsked) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "QUILLORA_PROGRESS=osc" : "no QUILLORA_PROGRESS");
        TempDirectory directory;
        directory.WriteFile("WORDLIST.TST", TestFileBytes({WordList[0], WordList[1]}));
        directory.WriteFile(ScoreLogName, "");
        PtyOptions options = SessionOptions(directory);
        options.environment.push_back(asked ? "QUILLORA_PROGRESS=osc" : "QUILLORA_PROGRESS");
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ASSERT_TRUE(terminal.WaitForTextAt(1, 3, "║  Open  Test  Exit ║"));
        ASSERT_TRUE(OpenAndAnswer(terminal, "wordlist", "Zo;e Ek", "21"));
        ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));

        const std::string name = "5a6f3b6520456b", test = "574f52444c495354";
        std::string expected;
        for (const char* counts : {"0;2;0", "1;2;0", "1;2;1", "2;2;1", "2;2;2"})
            expected += "\033]7702;" + name + ";" + test + ";" + counts + "\a";
        std::string sent;
        const std::string output = terminal.Output();
        for (size_t at = output.find("\033]7702;"); at != std::string::npos; at = output.find("\033]7702;", at + 1))
            sent += output.substr(at, output.find('\a', at) + 1 - at);
        EXPECT_EQ(sent, asked ? expected : "");
        ASSERT_TRUE(ChooseCommand(terminal, ExitPullDown));
        ASSERT_TRUE(terminal.WaitForExit());
    }
}

}  // namespace
