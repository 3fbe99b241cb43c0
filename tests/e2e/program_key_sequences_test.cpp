// Bytes that are no key, typed at the real program as a terminal sends them: modified keys,
// terminal replies, mouse reports, strings (one of 10 KiB, one that never ends), 8-bit forms,
// bracketed paste. At a test item only the digits typed plainly answer, each one item; at the
// name prompt only the letters typed plainly go into the name that the score log keeps. Input
// that ends in the middle of a sequence ends the program without a key made up from it.
#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

struct NoKeyBytes {
    const char* name;
    std::string bytes;
    bool neverEnds;  // a pause follows before the next key, so that the sequence is over
};

const std::vector<NoKeyBytes> NoKeyTable = {
    {"Ctrl-Up twice", "\x1b[1;5A\x1b[1;5A", false},
    {"Shift-Right", "\x1b[1;2C", false},
    {"Ctrl-F5", "\x1b[15;5~", false},
    {"cursor position report", "\x1b[3;2R", false},
    {"SGR mouse click", "\x1b[<0;42;3M\x1b[<0;42;3m", false},
    {"X10 mouse click", "\x1b[M J#", false},
    {"X10 mouse report of digit bytes", "\x1b[M123", false},
    {"DA1 reply", "\x1b[?62;22c", false},
    {"DA2 reply", "\x1b[>1;10;0c", false},
    {"OSC 11 colour reply", "\x1b]11;rgb:1e1e/2222/3333\x1b\\", false},
    {"CSI with intermediates", "\x1b[?1;2$y\x1b[2 q", false},
    {"DCS ... ST, a DECRQSS reply", "\x1bP1$r0;1m\x1b\\", false},
    {"SS3 with an unknown final byte", "\x1bOx\x1bO2P", false},
    {"APC and PM", "\x1b_Gi=31;OK\x1b\\\x1b^42\x07", false},
    {"8-bit CSI and OSC", "\x9b" "1;5A\x9d" "4;1;rgb:0/0/0\x9c", false},
    {"a 10 KiB OSC", "\x1b]0;" + std::string(10240, '3') + "\x07", false},
    {"an OSC that never ends", "\x1b]11;rgb:1234", true},
};

// What answers or is typed after each row of the table; the last is pasted in brackets.
constexpr const char* PasteStart = "\x1b[200~";
constexpr const char* PasteEnd = "\x1b[201~";

// Long enough for the program (ten times faster) to give up a sequence whose next byte is late.
constexpr int PauseMs = 150;

// Two rows of the table before each answer (each answer waits out the verdict's half second).
constexpr size_t RowsPerItem = 2;
const size_t TableItems = (NoKeyTable.size() + RowsPerItem - 1) / RowsPerItem;

// An item for every two rows and one for the paste, each asking "Item N", its right answer
// cycling from 1 to 4: a stray answer would shift every answer after it onto an item it does
// not fit.
std::vector<ItemText> Items(size_t count) {
    std::vector<ItemText> items;
    for (size_t i = 0; i < count; ++i) {
        std::string n = std::to_string(i + 1);
        items.push_back({"Item " + n, {"one " + n, "two " + n, "three " + n, "four " + n}, std::to_string(1 + i % 4)});
    }
    return items;
}

void Type(PtyTerminal& terminal, const NoKeyBytes& row) {
    terminal.SendBytes(row.bytes);
    if (row.neverEnds) terminal.Pump(PauseMs);
}

// The test and an empty score log in the directory, and the program at the name prompt.
testing::AssertionResult StartAtNamePrompt(PtyTerminal& terminal, TempDirectory& directory,
                                           const std::vector<ItemText>& items) {
    directory.WriteFile("KEYS.TST", TestFileBytes(items));
    directory.WriteFile(ScoreLogName, "");
    testing::AssertionResult step = StartSession(terminal, directory);
    if (!step) return step;
    return OpenToNamePrompt(terminal, "keys");
}

// The same, and then Ann at the first item.
testing::AssertionResult StartAtFirstItem(PtyTerminal& terminal, TempDirectory& directory,
                                          const std::vector<ItemText>& items) {
    testing::AssertionResult step = StartAtNamePrompt(terminal, directory, items);
    if (!step) return step;
    terminal.SendText("Ann");
    terminal.SendKey(PtyKey::Enter);
    return terminal.WaitForTextAt(3, 9, items[0].question + " ");
}

// The score line after n answers, all of them right, and the next item (if any) on the screen.
bool Counted(const PtyTerminal& terminal, size_t n, size_t itemCount) {
    char count[8];
    std::snprintf(count, sizeof count, "%4zu", n);
    bool nextShown = n == itemCount || terminal.TextAt(3, 9, 10) == Padded("Item " + std::to_string(n + 1), 10);
    return terminal.TextAt(4, 7, 4) == count && terminal.TextAt(23, 7, 4) == count && nextShown;
}

TEST(ProgramKeySequences, AtATestItemOnlyTheDigitsTypedPlainlyAnswer) {
    const std::vector<ItemText> items = Items(TableItems + 1);
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartAtFirstItem(terminal, directory, items));
    for (size_t i = 0; i < TableItems; ++i) {
        std::string rows;
        for (size_t row = i * RowsPerItem; row < (i + 1) * RowsPerItem && row < NoKeyTable.size(); ++row) {
            Type(terminal, NoKeyTable[row]);
            rows += std::string(rows.empty() ? "" : ", then ") + NoKeyTable[row].name;
        }
        SCOPED_TRACE(rows);
        terminal.SendText(items[i].answer);
        ASSERT_TRUE(terminal.WaitUntil([&] { return Counted(terminal, i + 1, items.size()); },
                                       "item " + std::to_string(i + 1) + " answered once, rightly"));
    }
    // Pasted text arrives as typed: the paste's marks answer nothing, its digit answers the last item.
    terminal.SendBytes(PasteStart + items.back().answer + PasteEnd);
    ASSERT_TRUE(terminal.WaitUntil([&] { return Counted(terminal, items.size(), items.size()); },
                                   "the last item answered by the pasted digit"));

    // Every item answered once and right: a digit from any sequence would have shifted them.
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return directory.ReadFile(ScoreLogName).size() == size_t(ScoreRecordBytes); }, "the record"));
    EXPECT_EQ(directory.ReadFile(ScoreLogName), ScoreRecordFor("Ann", "KEYS", "100.00"));
}

TEST(ProgramKeySequences, AtTheNamePromptOnlyTheLettersTypedPlainlyAreKept) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartAtNamePrompt(terminal, directory, Items(1)));
    std::string name;
    for (size_t i = 0; i < NoKeyTable.size(); ++i) {
        SCOPED_TRACE(NoKeyTable[i].name);
        Type(terminal, NoKeyTable[i]);
        name += char('a' + i);
        terminal.SendText(name.substr(name.size() - 1));
        ASSERT_TRUE(terminal.WaitForTextAt(12, 12, name + " "));
    }
    terminal.SendBytes(std::string(PasteStart) + " Lee" + PasteEnd);
    name += " Lee";
    ASSERT_TRUE(terminal.WaitForTextAt(12, 12, name + " "));
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitForTextAt(3, 9, "Item 1 "));
    terminal.SendText("1");
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return directory.ReadFile(ScoreLogName).size() == size_t(ScoreRecordBytes); }, "the record"));
    // The 62-byte record holds the name as typed, its length byte first, and nothing else.
    std::string record = directory.ReadFile(ScoreLogName);
    EXPECT_EQ(record, ScoreRecordFor(name, "KEYS", "100.00"));
    EXPECT_EQ(record.substr(0, 41), std::string(1, char(40)) + Padded(name, 40));
}

// The terminal goes away after half a cursor-position report: its digits answer nothing, the
// program ends (by the hang-up) without waiting for the rest, and the log stays as it was.
TEST(ProgramKeySequences, InputEndingInsideASequenceEndsTheProgramWithNoKeyFromIt) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(StartAtFirstItem(terminal, directory, {Items(3)[2]}));  // its right answer is 3
    size_t before = terminal.OutputSize();
    terminal.SendBytes("\x1b[3;3");
    ASSERT_TRUE(terminal.WaitUntilReadingInput());
    terminal.Pump(PauseMs);
    std::string answered = terminal.Output().substr(before);
    EXPECT_EQ(answered.find("CORRECT!"), std::string::npos) << terminal.Dump();
    EXPECT_EQ(answered.find("WRONG!"), std::string::npos) << terminal.Dump();
    terminal.HangUp();
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_NE(terminal.ExitCode(), 0);
    EXPECT_EQ(directory.ReadFile(ScoreLogName), "");
}

}  // namespace
