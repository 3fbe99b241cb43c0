// The frame writer on the terminal: a description without a background colour, cursor hiding
// or alternate screen is served all the same; in a larger window the screen stands centred in
// black; a resize repaints at once, also in the middle of a delay; a storm of resizes ends with
// one right picture; a bar move sends the two labels that change and nothing else.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "driver_session.h"
#include "pattern_check.h"
#include "session_fixture.h"
#include "temp_directory.h"

namespace {

struct Description {
    const char* name;
    const char* cancelled;  // the capabilities taken away from xterm-256color
    Look look;
};

void PrintTo(const Description& d, std::ostream* out) { *out << d.name; }

class MissingCapabilities : public testing::TestWithParam<Description> {};

// Compiles a description "quillora-test" into its own directory for TERMINFO.
std::string CompileDescription(const TempDirectory& directory, const std::string& cancelled) {
    std::string source = directory.WriteFile("quillora-test.src", "quillora-test|xterm-256color with less,\n\t" +
                                                                        cancelled + "use=xterm-256color,\n");
    std::string command = "tic -x -o '" + directory.Path() + "' '" + source + "' 2>&1";
    return std::system(command.c_str()) == 0 ? directory.Path() : "";
}

TEST_P(MissingCapabilities, FallBackAndStillWork) {
    const Description& d = GetParam();
    TempDirectory directory;
    std::string terminfo = CompileDescription(directory, d.cancelled);
    ASSERT_NE(terminfo, "") << "tic failed";
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions({"TERMINFO=" + terminfo, "TERM=quillora-test"})));
    EXPECT_EQ(PatternDifferences(terminal, d.look, true), "") << terminal.Dump();
    EXPECT_EQ(terminal.TextAt(1, InfoRow, 7), d.look == Look::Monochrome ? "MODE 7 " : "MODE 3 ");
    // No civis: the cursor stays visible, on the focus; no smcup: the normal screen all along.
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Output().find("\033[?1049h"), std::string::npos);
    terminal.SendKey(PtyKey::Up);
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 0 72"));
    terminal.SendText("q");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_TRUE(terminal.TerminalRestored());
}

const Description Descriptions[] = {
    {"NoBackgroundColourNoCursorHidingNoAlternateScreen", "setab@, civis@, smcup@, rmcup@, ", Look::Monochrome},
    {"NoCursorHidingNoAlternateScreen", "civis@, smcup@, rmcup@, ", Look::SixteenColours},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, MissingCapabilities, testing::ValuesIn(Descriptions),
                         [](const testing::TestParamInfo<Description>& info) { return std::string(info.param.name); });

// "" when every cell of the window outside the 80 x 25 screen at (left, top) is a black blank.
std::string MarginFaults(const PtyTerminal& terminal, int left, int top) {
    std::string faults;
    for (int row = 1; row <= terminal.Rows(); ++row) {
        for (int column = 1; column <= terminal.Columns(); ++column) {
            if (row >= top && row < top + 25 && column >= left && column < left + 80) continue;
            PtyCell cell = terminal.Cell(column, row);
            bool blank = cell.character == 0 || cell.character == U' ';
            if (blank && cell.background == 0) continue;
            if (faults.size() < 400) {
                faults += "(" + std::to_string(column) + ", " + std::to_string(row) + ") bg " +
                          std::to_string(cell.background) + "; ";
            }
        }
    }
    return faults;
}

struct Window {
    const char* name;
    const char* term;
    int rows, columns;
};

void PrintTo(const Window& w, std::ostream* out) { *out << w.name; }

class LargerWindow : public testing::TestWithParam<Window> {};

TEST_P(LargerWindow, ShowsTheScreenCentredInBlack) {
    const Window& w = GetParam();
    PtyOptions options = DriverOptions({std::string("TERM=") + w.term});
    options.rows = w.rows;
    options.columns = w.columns;
    int left = 1 + (w.columns - 80) / 2, top = 1 + (w.rows - 25) / 2;
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitForTextAt(left, top + KeyRow - 1, "KEY 0:"));
    EXPECT_EQ(PatternDifferences(terminal, Look::SixteenColours, true, left, top), "") << terminal.Dump();
    EXPECT_EQ(MarginFaults(terminal, left, top), "") << terminal.Dump();

    // Back to 80 x 25 and out again: each time the picture moves with the window's middle.
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(25, 80);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PatternDifferences(terminal, Look::SixteenColours, true) == ""; },
                                   "the picture at (1, 1)"));
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(w.rows, w.columns);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return PatternDifferences(terminal, Look::SixteenColours, true, left, top) == "" &&
                   MarginFaults(terminal, left, top) == "";
        },
        "the picture centred again"));
    terminal.SendText("x");
    EXPECT_TRUE(terminal.WaitForTextAt(left, top + KeyRow - 1, "KEY 1: 120"));
}

const Window Windows[] = {
    {"XtermErasesInBlack", "xterm-256color", 31, 100},
    {"TmuxGetsBlanksWritten", "tmux-256color", 32, 101},
};

INSTANTIATE_TEST_SUITE_P(Windows, LargerWindow, testing::ValuesIn(Windows),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

bool NoticeShown(const PtyTerminal& terminal) { return terminal.RowText(1).find("80 x 25") != std::string::npos; }

// At the real pace: the delay lasts 5 s, and the repaints come long before its end.
TEST(Resize, DuringADelayRepaintsAtOnce) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.SendText("w");
    ASSERT_TRUE(terminal.WaitForRow(ToneRow, "WAITING"));
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(24, 80);
    ASSERT_TRUE(terminal.WaitUntil([&] { return NoticeShown(terminal); }, "the size notice", 2000));
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Resize(25, 80);
    ASSERT_TRUE(terminal.WaitUntil([&] { return PatternDifferences(terminal, Look::SixteenColours, true) == ""; },
                                   "the picture again", 2000));
    EXPECT_EQ(terminal.RowText(ToneRow).substr(0, 7), "WAITING");  // the delay runs on
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(ToneRow).rfind("WAITED ", 0) == 0; }, "the end"));
    EXPECT_GE(std::stoi(terminal.RowText(ToneRow).substr(7)), 5000);
}

TEST(Resize, AStormEndsWithOneRightPicture) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    const int sizes[][2] = {{20, 60}, {30, 100}, {24, 80}, {40, 132}, {26, 81}, {25, 79}};
    for (int i = 0; i < 99; ++i) {
        terminal.Resize(sizes[i % 6][0], sizes[i % 6][1]);
        usleep(10000);
    }
    terminal.Resize(25, 80);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return PatternDifferences(terminal, Look::SixteenColours, true) == "" && !NoticeShown(terminal); },
        "the picture at 80 x 25"));
    EXPECT_EQ(terminal.RowText(KeyRow).substr(0, 6), "KEY 0:");
    terminal.SendText("x");
    EXPECT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 120"));
}

// Only the labels that change, each after one move, with no reset of the attributes and no
// repaint; then nothing at all for a key that changes nothing.
TEST(FrameWriter, ABarMoveSendsOnlyWhatChanged) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    terminal.Pump(200);
    size_t before = terminal.OutputSize();
    terminal.SendKey(PtyKey::Right);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.CursorColumn() == 10 && terminal.CursorRow() == 3; },
                                   "the cursor on Test"));
    terminal.Pump(100);
    std::string move = terminal.Output().substr(before);
    EXPECT_LE(move.size(), 34u) << move;
    EXPECT_NE(move.find("Open  "), std::string::npos) << move;
    EXPECT_NE(move.find("Test"), std::string::npos) << move;
    EXPECT_EQ(move.find("\033[m"), std::string::npos) << move;
    EXPECT_EQ(move.find("\033[2J"), std::string::npos) << move;
    EXPECT_EQ(AttributeFaults(terminal, 10, 3, 4, 0x0A), "");
    EXPECT_EQ(AttributeFaults(terminal, 4, 3, 4, 0x4F), "");

    // Up on the bar changes nothing on the screen.
    before = terminal.OutputSize();
    terminal.SendKey(PtyKey::Up);
    terminal.Pump(300);
    EXPECT_EQ(terminal.Output().substr(before), "");
}

}  // namespace

namespace {

// A stop from outside gives the terminal back and a continue takes it again, whole. The test's
// program runs in a session of its own, where the kernel does not stop it (an orphaned process
// group), so the two follow at once: the normal screen, then the full screen repainted.
TEST(Stop, GivesTheTerminalBackAndTakesItAgain) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    size_t before = terminal.OutputSize();
    terminal.Signal(SIGTSTP);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            std::string after = terminal.Output().substr(before);
            size_t left = after.find("\033[?1049l");
            return left != std::string::npos && after.find("\033[?1049h", left) != std::string::npos &&
                   PatternDifferences(terminal, Look::SixteenColours, true) == "";
        },
        "the normal screen, then the full screen and its picture again"));
    std::string after = terminal.Output().substr(before);
    EXPECT_NE(after.find("\033[?1l", 0), std::string::npos) << "the cursor keys given back";
    EXPECT_NE(after.find("\033[?1h", after.find("\033[?1049h")), std::string::npos) << "and taken again";
    terminal.SendKey(PtyKey::Up);
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 0 72"));
    terminal.SendText("q");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_TRUE(terminal.TerminalRestored());
}

}  // namespace
