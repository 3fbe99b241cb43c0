// The result is kept as soon as the rating stands: a break at the low-score message and a
// hang-up in the two-second pause both leave the record in the score log and the line in the
// journal; without a journal file, none is created.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

const std::vector<ItemText> TwoWords = {
    {"Which word means glad?", {"happy", "sad", "cold", "tall"}, "1"},
    {"Which word means cold?", {"warm", "chilly", "loud", "dry"}, "2"},
};

void MakeClass(const TempDirectory& directory, bool withJournal) {
    directory.WriteFile("WORDS.TST", TestFileBytes(TwoWords));
    directory.WriteFile(ScoreLogName, "");
    if (withJournal) directory.WriteFile(JournalName, JournalHeaderLine);
}

// The journal's lines after its header.
std::string JournalLines(const TempDirectory& directory) {
    std::string journal = directory.ReadFile(JournalName);
    return journal.size() < JournalHeaderLine.size() ? "" : journal.substr(JournalHeaderLine.size());
}

// The line after its header, its finishing time and the seconds left out (they run with the
// clock), from the account on.
std::string LineFromAccount(const std::string& line) {
    size_t account = line.find(',');
    size_t seconds = line.rfind(',');
    if (account == std::string::npos || seconds == account) return line;
    return line.substr(account, seconds - account);
}

// One right of two is 50 %, which warns. The message stands; a break or a closed window there
// leaves the result in both files.
TEST(ResultKept, CtrlCOrAHangUpAtThePoorScoreMessageLeavesRecordAndLine) {
    for (bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "hang-up" : "Ctrl-C");
        TempDirectory directory;
        MakeClass(directory, true);
        PtyTerminal terminal;
        ASSERT_TRUE(StartSession(terminal, directory));
        ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Ann Lee", "11"));
        ASSERT_TRUE(terminal.WaitForTextAt(1, 1, "Poor score indicates you should review Learn section - press ESC"));
        if (hangUp) {
            terminal.HangUp();
        } else {
            terminal.SendCtrl('c');
        }
        ASSERT_TRUE(terminal.WaitForExit());
        if (!hangUp) {
            EXPECT_EQ(terminal.ExitCode(), 255);
            EXPECT_TRUE(terminal.TerminalRestored());
        }

        EXPECT_EQ(directory.ReadFile(ScoreLogName), ScoreRecordFor("Ann Lee", "WORDS", " 50.00"));
        std::string line = JournalLines(directory);
        ASSERT_TRUE(line.size() > 26 && line.back() == '\n') << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        EXPECT_EQ(line.substr(0, 11), "2026-09-30T") << line;  // the fixed date, in UTC
        EXPECT_EQ(line.substr(19, 7), "+00:00,") << line;
        std::string fromAccount = LineFromAccount(line);
        EXPECT_EQ(fromAccount.substr(fromAccount.find(",Ann Lee")), ",Ann Lee,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,'11,'12")
            << line;
    }
}

// A good score has no message: SIGHUP comes in the two-second pause, at the real pace so that it
// surely falls inside it, while the rating still stands.
TEST(ResultKept, SighupInThePauseLeavesRecordAndLine) {
    TempDirectory directory;
    MakeClass(directory, true);
    PtyOptions options = SessionOptions(directory);
    options.fakeTime = "";
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitForTextAt(1, 3, "║  Open  Test  Exit ║"));
    ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Cy Lund", "12"));
    ASSERT_TRUE(terminal.WaitForTextAt(42, 10, " SUPER WORD SCHOLAR."));
    terminal.Signal(SIGHUP);
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.TermSignal() == SIGHUP || terminal.ExitCode() == 128 + SIGHUP, true);
    EXPECT_TRUE(terminal.TerminalRestored());
    EXPECT_EQ(directory.ReadFile(ScoreLogName), ScoreRecordFor("Cy Lund", "WORDS", "100.00"));
    std::string fromAccount = LineFromAccount(JournalLines(directory));
    EXPECT_EQ(fromAccount.substr(fromAccount.find(",Cy Lund")), ",Cy Lund,WORDS,2,2,100.00,SUPER WORD SCHOLAR.,'12,'12");
}

TEST(ResultKept, WithoutAJournalNoneIsCreated) {
    TempDirectory directory;
    MakeClass(directory, false);
    PtyTerminal terminal;
    ASSERT_TRUE(StartSession(terminal, directory));
    ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Di", "11"));
    ASSERT_TRUE(AcknowledgeMessage(terminal, "Poor score indicates you should review Learn section"));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));
    EXPECT_EQ(directory.ReadFile(ScoreLogName), ScoreRecordFor("Di", "WORDS", " 50.00"));
    EXPECT_FALSE(std::filesystem::exists(directory.Path() + "/" + JournalName));
}

}  // namespace
