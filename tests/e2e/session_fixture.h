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
#include "vocab/score_record.h"
#include "vocab/test_item.h"

// QUILLORA_E2E_PROGRAM, the program's path, comes from the build.

// The byte offsets the records below are built with, held against the program's own layouts.
constexpr size_t QuestionAt = 0;
constexpr size_t ChoiceAt[4] = {75, 101, 127, 153};  // choice j at 49 + 26 * j
constexpr size_t AnswerAt = 179;
static_assert(offsetof(TestItem, Question) == QuestionAt && offsetof(TestItem, Choices) == ChoiceAt[0] &&
              sizeof(TestItem::Choices[0]) == ChoiceAt[1] - ChoiceAt[0] && offsetof(TestItem, Answer) == AnswerAt);
constexpr size_t StudentNameAt = 0, TestNameAt = 41, KindAt = 50, PercentageAt = 55;
static_assert(offsetof(ScoreRecordLayout, TestName) == TestNameAt && offsetof(ScoreRecordLayout, Kind) == KindAt &&
              offsetof(ScoreRecordLayout, Percentage) == PercentageAt);

constexpr const char* StatusLineText = "Talverin Editor -- no errors detected.";
constexpr const char* TodayText = "September 30, 2026";  // the date FakeTimeFast gives

// Stores a counted text at the offset: its length byte, then its characters. The field's other
// bytes are left as they are (zeros in a fresh record).
inline void PutCounted(std::string& record, size_t offset, size_t room, const std::string& text) {
    if (text.size() > room) throw std::logic_error("\"" + text + "\" does not fit its field");
    record[offset] = char(text.size());
    record.replace(offset + 1, text.size(), text);
}

struct ItemText {
    std::string question;
    std::string choices[4];
    std::string answer;  // "1" to "4"
};

// One 181-byte record of a ".TST" file.
inline std::string ItemRecord(const ItemText& item) {
    std::string record(TestItemBytes, '\0');
    PutCounted(record, QuestionAt, QuestionRoom, item.question);
    for (int j = 0; j < 4; ++j) PutCounted(record, ChoiceAt[j], ChoiceRoom, item.choices[j]);
    PutCounted(record, AnswerAt, 1, item.answer);
    return record;
}

// A whole test file: its records one after the other, with no header.
inline std::string TestFileBytes(const std::vector<ItemText>& items) {
    std::string bytes;
    for (const ItemText& item : items) bytes += ItemRecord(item);
    return bytes;
}

// One 62-byte record of the score log; the student name is given padded, as it is stored.
inline std::string ScoreLogRecord(const std::string& paddedName, const std::string& testName,
                                  const std::string& kind, const std::string& percentage) {
    std::string record(ScoreRecordBytes, '\0');
    PutCounted(record, StudentNameAt, 40, paddedName);
    PutCounted(record, TestNameAt, 8, testName);
    PutCounted(record, KindAt, 4, kind);
    PutCounted(record, PercentageAt, 6, percentage);
    return record;
}

inline std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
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

// Opens the test by the name typed at the prompt, starts Test with the student's name and
// answers each item with the key given, waiting after each for the score line to count it.
// Ends once the last answer is counted: the rating follows.
inline testing::AssertionResult OpenAndAnswer(PtyTerminal& terminal, const std::string& testName,
                                              const std::string& student, const std::string& keys) {
    testing::AssertionResult step = ChooseCommand(terminal, OpenPullDown);
    if (!step) return step;
    if (!(step = terminal.WaitForTextAt(6, 23, "Name of file to open or create:"))) return step;
    terminal.SendText(testName);
    terminal.SendKey(PtyKey::Enter);
    if (!(step = terminal.WaitUntil([&] { return PullDownClosed(terminal, OpenPullDown); }, "the bar after Open")))
        return step;
    if (!(step = ChooseCommand(terminal, TestPullDown))) return step;
    if (!(step = terminal.WaitForTextAt(12, 11, "Type in your full name:"))) return step;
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
