#pragma once
// Whole student sessions with the real program in the test terminal: test files and score logs
// built byte by byte, the program started in their directory under the fast fixed clock, and the
// steps every session repeats (a command from the bar, a message acknowledged with Esc).
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "temp_directory.h"
#include "test_support.h"
#include "formats/score_record.h"

// QUILLORA_E2E_PROGRAM, the program's path, comes from the build.

constexpr const char* StatusLineText = "Talverin Editor -- no errors detected.";
constexpr const char* TodayText = "September 30, 2026";  // the date FakeTimeFast gives

struct ItemText {
    std::string question;
    std::string choices[ChoiceCount];
    std::string answer;  // "1" to LastChoiceKey
};

// A whole test file: its records one after the other, with no header.
inline std::string TestFileBytes(const std::vector<ItemText>& items) {
    std::string bytes;
    for (const ItemText& item : items) bytes += TestRecord(item.question, item.choices, item.answer);
    return bytes;
}

// The program in the directory, with the date fixed and its delays ten times faster.
inline PtyOptions SessionOptions(const TempDirectory& directory) {
    PtyOptions options;
    options.command = {QUILLORA_E2E_PROGRAM};
    options.directory = directory.Path();
    options.fakeTime = FakeTimeFast;
    return options;
}

// Starts the program and waits for the end of start-up: the status line, the date and the bar.
inline testing::AssertionResult StartSession(PtyTerminal& terminal, const TempDirectory& directory) {
    testing::AssertionResult started = terminal.Start(SessionOptions(directory));
    if (!started) return started;
    return terminal.WaitUntil(
        [&] {
            return terminal.TextAt(1, 1, 38) == StatusLineText && terminal.TextAt(37, 25, 18) == TodayText &&
                   terminal.TextAt(1, 3, 21) == "║  Open  Test  Exit ║";
        },
        "the status line, the date and the menu bar");
}

// The pull-downs: a hot key opens one under its bar item; its single row is row 5.
struct PullDownPlace {
    char hotKey;
    int leftColumn;  // of its frame
    const char* row;
};
constexpr PullDownPlace OpenPullDown = {'O', 3, "║  Open║"};
constexpr PullDownPlace TestPullDown = {'T', 9, "║  Test║"};
constexpr PullDownPlace ExitPullDown = {'E', 14, "║  Exit║"};

// Presses the command's hot key on the bar, waits for its pull-down and chooses it with Enter.
inline testing::AssertionResult ChooseCommand(PtyTerminal& terminal, const PullDownPlace& command) {
    terminal.SendText(std::string(1, command.hotKey));
    testing::AssertionResult open = terminal.WaitForTextAt(command.leftColumn, 5, command.row);
    if (!open) return open;
    terminal.SendKey(PtyKey::Enter);
    return testing::AssertionSuccess();
}

// True once the command has returned: its pull-down is closed again and the bar is back.
inline bool PullDownClosed(const PtyTerminal& terminal, const PullDownPlace& command) {
    return terminal.TextAt(command.leftColumn, 5, 8) == std::string(8, ' ') &&
           terminal.TextAt(1, 4, 21) == "╚═══════════════════╝";
}

// Waits for the message on row 1, exactly as it stands there (the text, " - press ESC", blanks
// to 76 cells), then acknowledges it with Esc.
inline testing::AssertionResult AcknowledgeMessage(PtyTerminal& terminal, const std::string& text) {
    testing::AssertionResult shown = terminal.WaitForTextAt(1, 1, Padded(text + " - press ESC", 76));
    if (!shown) return shown;
    terminal.SendKey(PtyKey::Escape);
    return testing::AssertionSuccess();
}

// The cells of a rectangle, one row per line, for comparing with a picture.
inline std::string Picture(const PtyTerminal& terminal, int column, int row, int width, int height) {
    std::string picture;
    for (int r = row; r < row + height; ++r) picture += terminal.TextAt(column, r, width) + "\n";
    return picture;
}

// "" when every cell of the run shows the PC attribute, else where and what it shows instead.
inline std::string AttributeFaults(const PtyTerminal& terminal, int column, int row, int count, int attribute) {
    std::string faults;
    for (int c = column; c < column + count; ++c) {
        int shown = terminal.PcAttribute(c, row);
        if (shown != attribute) {
            char fault[64];
            std::snprintf(fault, sizeof fault, "column %d, row %d: %02Xh instead of %02Xh; ", c, row, shown, attribute);
            faults += fault;
        }
    }
    return faults;
}

// Opens the test by the name typed at the prompt and starts Test: ends at the prompt for the
// student's name.
inline testing::AssertionResult OpenToNamePrompt(PtyTerminal& terminal, const std::string& testName) {
    testing::AssertionResult step = ChooseCommand(terminal, OpenPullDown);
    if (!step) return step;
    if (!(step = terminal.WaitForTextAt(6, 23, "Name of file to open or create:"))) return step;
    terminal.SendText(testName);
    terminal.SendKey(PtyKey::Enter);
    if (!(step = terminal.WaitUntil([&] { return PullDownClosed(terminal, OpenPullDown); }, "the bar after Open")))
        return step;
    if (!(step = ChooseCommand(terminal, TestPullDown))) return step;
    return terminal.WaitForTextAt(12, 11, "Type in your full name:");
}

// Opens the test, gives the student's name and answers each item with the key given, waiting
// after each for the score line to count it. Ends once the last answer is counted: the rating
// follows.
inline testing::AssertionResult OpenAndAnswer(PtyTerminal& terminal, const std::string& testName,
                                              const std::string& student, const std::string& keys) {
    testing::AssertionResult step = OpenToNamePrompt(terminal, testName);
    if (!step) return step;
    terminal.SendText(student);
    terminal.SendKey(PtyKey::Enter);
    if (!(step = terminal.WaitForTextAt(8, 16, "Correct answer is?"))) return step;
    for (size_t i = 0; i < keys.size(); ++i) {
        terminal.SendText(std::string(1, keys[i]));
        char asked[24];
        std::snprintf(asked, sizeof asked, "%4zu", i + 1);
        if (!(step = terminal.WaitForTextAt(23, 7, asked))) return step;
    }
    return testing::AssertionSuccess();
}
