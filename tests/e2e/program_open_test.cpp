// The Open command with the real program: the listing of the test files of its directory at
// their places, a test loaded from a name typed in small letters and then run, and a name that
// is on no file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

constexpr int NormalText = 0x0F;

const std::string EmptyInterior(70, ' ');  // columns 4 to 73 of the chooser

// Where the k-th listed name stands (k from 1): five to a row from column 5, row 13.
int NameColumn(int k) { return 5 + 14 * ((k - 1) % 5); }
int NameRow(int k) { return 13 + (k - 1) / 5; }

// The chooser has listed what it found and waits in its field, the cursor there.
bool PromptReady(const PtyTerminal& terminal) {
    return terminal.TextAt(6, 23, 31) == "Name of file to open or create:" && terminal.TextAt(74, 23, 1) == "║" &&
           terminal.CursorVisible() && terminal.CursorColumn() == 38 && terminal.CursorRow() == 23;
}

// True once the command has returned and the boxes it opened below the bar are gone.
bool BackAtTheBar(const PtyTerminal& terminal, const PullDownPlace& command) {
    if (!PullDownClosed(terminal, command)) return false;
    for (int row = 5; row <= 24; ++row)
        if (terminal.RowText(row) != std::string(80, ' ')) return false;
    return terminal.TextAt(1, 1, 38) == StatusLineText;
}

const ItemText LessonItem = {"What does SWIFT mean?", {"slow", "fast", "blue", "loud"}, "2"};

TEST(ProgramOpen, ListsSevenTestsAtTheirPlacesThenLoadsOneTypedInSmallLettersAndRunsIt) {
    TempDirectory directory;
    const std::vector<std::string> tests = {"LESSON1.TST", "A.TST",   "VERBS.TST",   "NOUNS2.TST",
                                            "WORDLIST.TST", "ADJ.TST", "IDIOMS99.TST"};
    for (const std::string& name : tests) directory.WriteFile(name, TestFileBytes({LessonItem}));
    // Not listed: another extension, a directory, a name longer than 8.3, the score log.
    directory.WriteFile("NOTES.TXT", "not a test");
    std::filesystem::create_directory(directory.Path() + "/SUB.TST");
    directory.WriteFile("LONGERNAME.TST", TestFileBytes({LessonItem}));
    directory.WriteFile(ScoreLogName, "");

    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PromptReady(terminal); }, "the listing and the prompt"));
    EXPECT_EQ(terminal.TextAt(5, 11, 25), "Vocabulary files on disk:");

    // The directory's order is its own: the set of names must fill the set of the first seven
    // places, each blank-padded to 12 cells, and nothing else may stand in the listing.
    std::vector<std::string> shown, expected;
    for (int k = 1; k <= int(tests.size()); ++k) {
        shown.push_back(terminal.TextAt(NameColumn(k), NameRow(k), 12));
        EXPECT_EQ(AttributeFaults(terminal, NameColumn(k), NameRow(k), 12, NormalText), "");
    }
    for (const std::string& name : tests) expected.push_back(Padded(name, 12));
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << terminal.Dump();
    for (int row = 12; row <= 22; ++row) {
        std::string interior = terminal.TextAt(4, row, 70);
        for (int k = 1; k <= int(tests.size()); ++k)
            if (NameRow(k) == row) interior.replace(size_t(NameColumn(k) - 4), 12, 12, ' ');
        EXPECT_EQ(interior, EmptyInterior) << "row " << row << "\n" << terminal.Dump();
    }

    // Small letters arrive in the field as capitals; the load says nothing and rings nothing.
    terminal.SendText("lesson1");
    ASSERT_TRUE(terminal.WaitForTextAt(38, 23, "LESSON1 "));
    int bells = terminal.BellCount();
    size_t before = terminal.OutputSize();
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitUntil([&] { return BackAtTheBar(terminal, OpenPullDown); }, "the bar after the Open"));
    EXPECT_EQ(terminal.Output().find("press ESC", before), std::string::npos) << terminal.Dump();
    EXPECT_EQ(terminal.BellCount(), bells);

    // Test now runs the loaded item: one right answer of one is the best rating, no warning.
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(terminal.WaitForTextAt(12, 11, "Type in your full name:"));
    terminal.SendText("Ann Lee");
    ASSERT_TRUE(terminal.WaitForTextAt(12, 12, "Ann Lee "));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.TextAt(3, 9, 21) == LessonItem.question && terminal.TextAt(11, 14, 4) == "loud"; },
        "the item of LESSON1"));
    before = terminal.OutputSize();
    terminal.SendText("2");
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return terminal.TextAt(42, 10, 20) == " SUPER WORD SCHOLAR." && terminal.TextAt(4, 7, 4) == "   1" &&
                   terminal.TextAt(23, 7, 4) == "   1" && terminal.TextAt(60, 7, 6) == "100.00";
        },
        "1 right out of 1, 100.00 and the best rating"));
    ASSERT_TRUE(terminal.WaitUntil([&] { return BackAtTheBar(terminal, TestPullDown); }, "the bar after the run"));
    EXPECT_NE(terminal.Output().find("CORRECT!", before), std::string::npos) << terminal.Dump();
    EXPECT_EQ(terminal.Output().find("press ESC", before), std::string::npos) << terminal.Dump();
    EXPECT_EQ(terminal.BellCount(), bells);

    // The log was empty; it now holds the run under the name the test was loaded by.
    std::string log = directory.ReadFile(ScoreLogName);
    ASSERT_EQ(log.size(), size_t(ScoreRecordBytes));
    std::string record = ScoreRecordFor("Ann Lee", "LESSON1", "100.00");
    // The test name's field has one byte more than "LESSON1" needs, whose content is free.
    log[TestNameAt + 8] = record[TestNameAt + 8];
    EXPECT_EQ(log, record);
}

TEST(ProgramOpen, ANameOnNoFileGivesTwoMessagesAndLoadsNothing) {
    TempDirectory directory;
    directory.WriteFile("LESSON1.TST", TestFileBytes({LessonItem}));
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PromptReady(terminal); }, "the listing and the prompt"));
    EXPECT_EQ(terminal.TextAt(5, 13, 12), "LESSON1.TST ");
    terminal.SendText("lesson2");
    ASSERT_TRUE(terminal.WaitForTextAt(38, 23, "LESSON2 "));

    int bells = terminal.BellCount();
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(AcknowledgeMessage(terminal, "File name as typed in not found on disk"));
    ASSERT_TRUE(AcknowledgeMessage(terminal, "Use Open /Open again; type name in correctly"));
    ASSERT_TRUE(terminal.WaitUntil([&] { return BackAtTheBar(terminal, OpenPullDown); }, "the bar after the Open"));
    EXPECT_EQ(terminal.BellCount() - bells, 2);  // one short tone for each message

    // Nothing was loaded: Test is still refused.
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(AcknowledgeMessage(terminal, "No file opened yet. Use Open/Open first"));
    EXPECT_TRUE(terminal.WaitUntil([&] { return BackAtTheBar(terminal, TestPullDown); }, "the bar after Test"));
}

}  // namespace
