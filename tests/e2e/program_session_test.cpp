// Whole sessions with the real program that need no test file: what start-up leaves on the
// screen, the Test command refused while nothing is loaded, an Open that finds nothing, and the
// two ways a student leaves through Exit, and the signals the critical-error trap holds.
#include <csignal>
#include <string>

#include "session_fixture.h"

namespace {

// Colour attributes as the colour display shows them.
constexpr int StatusAttribute = 0x1F;
constexpr int MenuNormal = 0x4F, MenuHighlight = 0x0A, MenuBar = 0x07;
constexpr int Emphasis = 0x4F;

const std::string BlankRow(80, ' ');

TEST(ProgramSession, StartUpLeavesTheBarAndStatusLineAndKeepsItsDatePastMidnight) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));

    // The title box stood first: nothing of the status line was written before its last line.
    const std::string& output = terminal.Output();
    size_t title = output.find("v1.0");
    ASSERT_NE(title, std::string::npos) << terminal.Dump();
    EXPECT_LT(title, output.find("Talverin")) << terminal.Dump();

    // The clock was drawn at 23:59 and some seconds of the fixed date, as a 12-hour clock.
    EXPECT_EQ(terminal.ScreenText(), R"(Talverin Editor -- no errors detected.
╔═══════════════════╗
║  Open  Test  Exit ║
╚═══════════════════╝




















             11:59P                 September 30, 2026
)") << terminal.Dump();
    EXPECT_EQ(AttributeFaults(terminal, 1, 1, 76, StatusAttribute), "");
    EXPECT_EQ(AttributeFaults(terminal, 14, 25, 6, StatusAttribute), "");
    EXPECT_EQ(AttributeFaults(terminal, 37, 25, 18, StatusAttribute), "");
    // Open is selected: its word highlighted, its leading blanks and the other labels plain.
    EXPECT_EQ(AttributeFaults(terminal, 2, 3, 2, MenuNormal), "");
    EXPECT_EQ(AttributeFaults(terminal, 4, 3, 4, MenuHighlight), "");
    EXPECT_EQ(AttributeFaults(terminal, 8, 3, 12, MenuNormal), "");
    EXPECT_EQ(AttributeFaults(terminal, 20, 3, 1, MenuBar), "");
    for (int row : {2, 4}) EXPECT_EQ(AttributeFaults(terminal, 1, row, 21, MenuBar), "");
    EXPECT_FALSE(terminal.CursorVisible());

    // Each Esc on the bar ends a menu cycle, and the next one redraws the clock. Thirty seconds
    // of the program's clock later it is past midnight: the clock says so, the date does not.
    testing::AssertionResult pastMidnight = testing::AssertionFailure();
    for (int tries = 0; tries < 200 && !pastMidnight; ++tries) {
        terminal.SendKey(PtyKey::Escape);
        pastMidnight = terminal.WaitUntil(
            [&] { return terminal.TextAt(14, 25, 3) == " 0:" && terminal.TextAt(19, 25, 1) == "A"; },
            "the clock past midnight", 100);
    }
    ASSERT_TRUE(pastMidnight);
    EXPECT_EQ(terminal.TextAt(37, 25, 18), TodayText);
    EXPECT_EQ(terminal.TextAt(1, 3, 21), "║  Open  Test  Exit ║");
}

TEST(ProgramSession, WithoutATestFileTestIsRefusedAndOpenFindsNoEntries) {
    TempDirectory directory;
    directory.WriteFile("NOTES.TXT", "not a test");
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));

    // Test before any Open: one tone, message 105, and no name is asked.
    int bells = terminal.BellCount();
    size_t before = terminal.OutputSize();
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(AcknowledgeMessage(terminal, "No file opened yet. Use Open/Open first"));
    EXPECT_EQ(AttributeFaults(terminal, 1, 1, 76, Emphasis), "");
    EXPECT_EQ(terminal.BellCount() - bells, 1);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return PullDownClosed(terminal, TestPullDown) && terminal.TextAt(1, 1, 38) == StatusLineText; },
        "the status line back and the Test pull-down closed"));
    EXPECT_EQ(terminal.Output().find("full name", before), std::string::npos) << terminal.Dump();

    // Open lists nothing but says so, then asks for a name with the cursor in the field.
    ASSERT_TRUE(ChooseCommand(terminal, OpenPullDown));
    const std::string chooser = R"(╔══════════════════════════════════════════════════════════════════════╗
║ Vocabulary files on disk:                                            ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║    No entries                                                        ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║  Name of file to open or create:                                     ║
╚══════════════════════════════════════════════════════════════════════╝
)";
    // The frame comes in several reads: wait for all of it, and for the cursor, which comes last.
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return Picture(terminal, 3, 10, 72, 15) == chooser && terminal.CursorVisible() &&
                   terminal.CursorColumn() == 38 && terminal.CursorRow() == 23;
        },
        "the chooser with no entries and the cursor in its field"));
    EXPECT_EQ(AttributeFaults(terminal, 8, 16, 10, Emphasis), "");
    EXPECT_EQ(AttributeFaults(terminal, 38, 23, 8, Emphasis), "");

    // Esc closes the chooser and gives back the cells it covered.
    terminal.SendKey(PtyKey::Escape);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            if (!PullDownClosed(terminal, OpenPullDown)) return false;
            for (int row = 5; row <= 24; ++row)
                if (terminal.RowText(row) != BlankRow) return false;
            return true;
        },
        "the chooser and the Open pull-down closed"));
    EXPECT_FALSE(terminal.CursorVisible());

    // A cancelled Open loads nothing: Test is refused again.
    ASSERT_TRUE(ChooseCommand(terminal, TestPullDown));
    ASSERT_TRUE(AcknowledgeMessage(terminal, "No file opened yet. Use Open/Open first"));
    EXPECT_TRUE(terminal.WaitForTextAt(1, 1, StatusLineText));
}

TEST(ProgramSession, ExitClearsTheScreenEndsWithZeroAndGivesTheTerminalBack) {
    struct ExitKeys {
        const char* name;
        bool secondKeyIsEnter;  // else the hot key E again, now in the Exit pull-down
    };
    for (const ExitKeys& keys : {ExitKeys{"E then Enter", true}, ExitKeys{"E twice", false}}) {
        SCOPED_TRACE(keys.name);
        TempDirectory directory;
        PtyTerminal terminal;
        ASSERT_TRUE(StartSession(terminal, directory));
        terminal.SendText("E");
        ASSERT_TRUE(terminal.WaitForTextAt(ExitPullDown.leftColumn, 5, ExitPullDown.row));
        // The Exit pull-down ends on the bar frame's right side, which gets the four-way junction.
        EXPECT_EQ(terminal.TextAt(14, 4, 8), "╦══════╬");
        if (keys.secondKeyIsEnter) {
            terminal.SendKey(PtyKey::Enter);
        } else {
            terminal.SendText("E");
        }
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), 0);
        EXPECT_EQ(terminal.ScreenText(), std::string(25, '\n')) << terminal.Dump();
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// The critical-error trap holds SIGPIPE and SIGXFSZ while the program runs: a write that would
// raise them fails with a code instead, and the signals themselves end nothing.
TEST(ProgramSession, SigpipeAndSigxfszLeaveTheProgramRunning) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    terminal.Signal(SIGPIPE);
    terminal.Signal(SIGXFSZ);
    terminal.Pump(300);
    ASSERT_FALSE(terminal.Ended()) << terminal.Dump();
    ASSERT_TRUE(ChooseCommand(terminal, ExitPullDown));
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_TRUE(terminal.TerminalRestored());
}

}  // namespace
