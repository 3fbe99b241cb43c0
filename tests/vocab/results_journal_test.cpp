// The results journal: the line a whole run leaves, fields a spreadsheet could misread written
// as data, and journals that cannot take the line, which never disturb the student or the log.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "vocab_run_fixture.h"

namespace {

const std::string PoorScoreMessage = "Poor score indicates you should review Learn section - press ESC";
const std::string NotFoundMessage = "File name as typed in not found on disk - press ESC";

class JournalTest : public VocabRunFixture {
protected:
    void SetUp() override {
        VocabRunFixture::SetUp();
        WriteFileBytes(ScoreLogName, "");
        WriteFileBytes(JournalName, JournalHeaderLine);
    }

    // Two items, the second with an answer field no key can match (its key digit is 0).
    void LoadTwoItems() {
        LoadTest("WORDS", {TestRecord("Glad means?", {"happy", "sad", "cold", "tall"}, "1"),
                           TestRecord("Broken answer", {"a", "b", "c", "d"}, "7")});
        FakeReset();
        FakeRecordScreens(true);
    }

    // A whole run of LoadTwoItems by the name, both answered "1", the warning acknowledged.
    void Run(const char* name) {
        FakeType(name);
        FakeKeys({13, '1', '1', 27});
        RunTest();
    }

    static std::string JournalLines() {
        std::string journal = ReadFileBytes(JournalName);
        return journal.substr(std::min(journal.size(), JournalHeaderLine.size()));
    }
};

// Every field of the line, from a run whose answers come 4 and 12.7 seconds after the first item.
TEST_F(JournalTest, AWholeRunLeavesItsLine) {
    LoadTwoItems();
    FakeSetDateTime(2026, 12, 21, 9, 14, 3);
    FakeSetUtcOffset(60);
    FakeSetAccountName("akim");
    FakeType("  Ann Lee ");
    FakeKeys({13});
    FakeKeysAt(4000, {'1'});
    FakeKeysAt(12700, {'3'});
    FakeKeys({27});
    RunTest();

    // The second item's 500 ms verdict pause counts into the finishing time (12.7 s after the
    // start plus half a second), not into the answering time.
    EXPECT_EQ(JournalLines(),
              "2026-12-21T09:14:16+01:00,akim,Ann Lee,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,'13,'10,12\n");
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("  Ann Lee", "WORDS", " 50.00"));
}

// Names (and accounts) are data: a quote or a comma makes the field quoted, a quote doubled; a
// leading sign that would start a formula gets the apostrophe that a spreadsheet shows as text
// (quotes alone do not stop LibreOffice running it); code page 437 becomes UTF-8.
TEST_F(JournalTest, FieldsASpreadsheetCouldMisreadAreQuotedOrGuarded) {
    const struct {
        const char* name;
        const char* field;
    } cases[] = {
        {"Ann \"Nan\" Lee", "\"Ann \"\"Nan\"\" Lee\""},
        {"Lee, Ann", "\"Lee, Ann\""},
        {"=1+2", "'=1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+44 Ann", "'+44 Ann"},
        {"-Ann", "'-Ann"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"'=x", "''=x"},
        {"'Ann", "'Ann"},
        {"Ann Lee", "Ann Lee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTwoItems();
        WriteFileBytes(JournalName, JournalHeaderLine);
        Run(c.name);
        std::string line = JournalLines();
        EXPECT_EQ(line.substr(26), std::string("student,") + c.field + ",WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,'11,'10,0\n");
    }
    // Characters the name box cannot type reach the line as UTF-8 through the same path.
    LoadTwoItems();
    WriteFileBytes(JournalName, JournalHeaderLine);
    FakeSetAccountName("o'brien,x");
    StoreText(FullName, Padded("Ren\x82", 40).c_str());  // code page 437 e acute
    StoreText(TestName, "WORDS");
    MakeJournalLine();
    EXPECT_EQ(std::string(JournalLine, size_t(JournalLineLength)).substr(26, 24), "\"o'brien,x\",René,WORDS,");
}

TEST_F(JournalTest, NoJournalNothingCreated) {
    std::filesystem::remove(JournalName);
    LoadTwoItems();
    Run("Bo");
    EXPECT_FALSE(std::filesystem::exists(JournalName));
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Bo", "WORDS", " 50.00"));
}

// A journal that cannot take the line: the log is written, no message but the run's own, the
// journal as it was. A last line without its line feed is ended before the new line.
TEST_F(JournalTest, JournalsThatCannotTakeTheLineAreLeftAsTheyWere) {
    const std::string earlier = JournalHeaderLine + "2026-01-01T00:00:00+00:00,x,Old,T,1,1,100.00,SUPER WORD SCHOLAR.,1,1,3\n";
    enum Kind { Directory, Fifo, LinkElsewhere, ReadOnly, IncompleteLine };
    for (Kind kind : {Directory, Fifo, LinkElsewhere, ReadOnly, IncompleteLine}) {
        SCOPED_TRACE(int(kind));
        std::filesystem::remove_all(JournalName);
        std::filesystem::remove_all("elsewhere.csv");
        WriteFileBytes(ScoreLogName, "");
        switch (kind) {
            case Directory: ASSERT_EQ(mkdir(JournalName, 0775), 0); break;
            case Fifo: ASSERT_EQ(mkfifo(JournalName, 0664), 0); break;
            case LinkElsewhere:
                WriteFileBytes("elsewhere.csv", earlier);
                ASSERT_EQ(symlink("elsewhere.csv", JournalName), 0);
                break;
            case ReadOnly:
                WriteFileBytes(JournalName, earlier);
                ASSERT_EQ(chmod(JournalName, 0444), 0);
                break;
            case IncompleteLine: WriteFileBytes(JournalName, earlier.substr(0, earlier.size() - 5)); break;
        }
        LoadTwoItems();
        Run("Cy");

        EXPECT_EQ(ShownMessages(), std::vector<std::string>{PoorScoreMessage});
        EXPECT_EQ(FakeKeysLeft(), 0);
        EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Cy", "WORDS", " 50.00"));
        EXPECT_EQ(Journal.handle, -1);
        switch (kind) {
            case Directory: EXPECT_TRUE(std::filesystem::is_empty(JournalName)); break;
            case Fifo: EXPECT_TRUE(std::filesystem::is_fifo(JournalName)); break;
            case LinkElsewhere:
                EXPECT_TRUE(std::filesystem::is_symlink(JournalName));
                EXPECT_EQ(ReadFileBytes("elsewhere.csv"), earlier);
                break;
            case ReadOnly: EXPECT_EQ(ReadFileBytes(JournalName), earlier); break;
            case IncompleteLine: {
                std::string after = ReadFileBytes(JournalName);
                std::string cut = earlier.substr(0, earlier.size() - 5);
                ASSERT_EQ(after.compare(0, cut.size() + 1, cut + "\n"), 0) << after;
                EXPECT_EQ(after.substr(cut.size() + 1 + 26), "student,Cy,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,'11,'10,0\n");
                break;
            }
        }
    }
}

// A full device, in the form of a file-size limit a few bytes past the journal's end: part of
// the line would fit, and it is taken back; the log, under no such limit, still gets its record.
TEST_F(JournalTest, ALineThatDoesNotGoInWholeIsTakenBack) {
    LoadTwoItems();
    StoreText(FullName, Padded("Flo", 40).c_str());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlim_t end = rlim_t(JournalHeaderLine.size());
        rlimit limit = {end + 10, end + 10};
        int code = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? AppendJournalLine(SteadyMilliseconds()) : -1;
        (void)!write(report[1], &code, sizeof code);
        _exit(0);
    }
    int code = 0;
    ASSERT_EQ(read(report[0], &code, sizeof code), ssize_t(sizeof code));
    waitpid(child, nullptr, 0);
    close(report[0]);
    close(report[1]);
    EXPECT_EQ(code, 101);
    EXPECT_EQ(ReadFileBytes(JournalName), JournalHeaderLine);
}

// The record and the line are kept before the warning: a break at message 180 leaves both, and
// a failing log's message comes before message 180.
TEST_F(JournalTest, TheResultIsKeptBeforeTheWarning) {
    LoadTwoItems();
    std::string seenAtWarning;
    FakeWhenReadingKey([&seenAtWarning] {
        if (ScreenRow(1).find("Poor score") == 0 && seenAtWarning.empty())
            seenAtWarning = std::to_string(ReadFileBytes(ScoreLogName).size()) + " " + JournalLines();
    });
    FakeType("Di");
    FakeKeys({13, '1', '1', FakeBreakKey});
    int code = -1;
    try {
        RunTest();
    } catch (const FakeHalt& halt) {
        code = halt.code;
    }
    EXPECT_EQ(code, 255);
    EXPECT_EQ(seenAtWarning.substr(0, 3), "62 ");
    EXPECT_NE(seenAtWarning.find(",student,Di,WORDS,2,1,"), std::string::npos) << seenAtWarning;
    EXPECT_EQ(ReadFileBytes(ScoreLogName), ScoreRecordFor("Di", "WORDS", " 50.00"));

    std::filesystem::remove(ScoreLogName);
    LoadTwoItems();
    FakeType("Ed");
    FakeKeys({13, '1', '1', 27, 27});
    RunTest();
    EXPECT_EQ(ShownMessages(), (std::vector<std::string>{NotFoundMessage, PoorScoreMessage}));
    EXPECT_FALSE(std::filesystem::exists(ScoreLogName));
}

}  // namespace
