// The terminal's cursor follows the focus while the program's cursor is hidden, so that a screen
// reader reads what is selected: the bar label, the pull-down item, a message's first cell, the
// question asked and the rating. The cursor stays invisible all the while.
#include <string>

#include "session_fixture.h"

namespace {

const ItemText OnlyItem = {"Which word means plentiful?", {"scarce", "abundant", "narrow", "hollow"}, "2"};

testing::AssertionResult HiddenCursorAt(PtyTerminal& terminal, int column, int row, const std::string& what) {
    return terminal.WaitUntil(
        [&] { return !terminal.CursorVisible() && terminal.CursorColumn() == column && terminal.CursorRow() == row; },
        "the hidden cursor on " + what + " at (" + std::to_string(column) + ", " + std::to_string(row) + ")");
}

// At the real pace, so that the rating stands for its full two seconds while it is looked at.
TEST(FocusCursor, StandsOnEachFocusInTurn) {
    TempDirectory directory;
    directory.WriteFile("WORDS.TST", TestFileBytes({OnlyItem}));
    directory.WriteFile(ScoreLogName, "");
    PtyOptions options = SessionOptions(directory);
    options.fakeTime = "";
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitForTextAt(1, 3, "║  Open  Test  Exit ║"));

    EXPECT_TRUE(HiddenCursorAt(terminal, 4, 3, "the bar label Open"));
    terminal.SendKey(PtyKey::Right);
    EXPECT_TRUE(HiddenCursorAt(terminal, 10, 3, "the bar label Test"));
    terminal.SendKey(PtyKey::Left);
    EXPECT_TRUE(HiddenCursorAt(terminal, 4, 3, "the bar label Open"));

    // Test with no test loaded: the pull-down item, then the message.
    terminal.SendText("t");
    ASSERT_TRUE(terminal.WaitForTextAt(TestPullDown.leftColumn, 5, TestPullDown.row));
    EXPECT_TRUE(HiddenCursorAt(terminal, 12, 5, "the pull-down item Test"));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitForText("No file opened yet"));
    EXPECT_TRUE(HiddenCursorAt(terminal, 1, 1, "the message"));
    terminal.SendKey(PtyKey::Escape);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar again"));
    EXPECT_TRUE(HiddenCursorAt(terminal, 4, 3, "the bar label Open"));

    // The file name is typed with the cursor shown where the typing goes.
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    ASSERT_TRUE(terminal.WaitForText("Name of file to open or create:"));
    terminal.SendText("words");
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.CursorVisible(); }, "the cursor shown in the field"));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, OpenPullDown); }, "the Open command's end"));

    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(terminal.WaitForText("Type in your full name:"));
    terminal.SendText("Ann Lee");
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitForTextAt(3, 9, OnlyItem.question));
    EXPECT_TRUE(HiddenCursorAt(terminal, 3, 9, "the question"));
    terminal.SendText("2");
    ASSERT_TRUE(terminal.WaitForTextAt(43, 10, "SUPER WORD SCHOLAR."));
    EXPECT_TRUE(HiddenCursorAt(terminal, 43, 10, "the rating"));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the Test command's end"));
    EXPECT_TRUE(HiddenCursorAt(terminal, 4, 3, "the bar label Open"));
}

}  // namespace
