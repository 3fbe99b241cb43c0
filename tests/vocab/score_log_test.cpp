// The score log: where the record lands, each refusal of the open, a write that fails inside a
// run, and twenty processes appending at the same moment.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "messages/critical_error_trap.h"
#include "vocab_run_fixture.h"

namespace {

const std::string NotFound = "File name as typed in not found on disk - press ESC";
const std::string AccessDenied = "File access denied - press ESC";

void FillScoreRecord(const std::string& name, const char* testName, const char* percent) {
    ScoreRecord = {};
    StoreText(ScoreRecord.StudentName, Padded(name, 40).c_str());
    StoreText(ScoreRecord.TestName, testName);
    StoreText(ScoreRecord.Kind, "TST*");
    StoreText(ScoreRecord.Percentage, percent);
}

class ScoreLogTest : public VocabRunFixture {
protected:
    void SetUp() override {
        VocabRunFixture::SetUp();
        FillScoreRecord("Ann Lee", "LESSON1", " 66.67");
    }
    const std::string record_ = ScoreRecordFor("Ann Lee", "LESSON1", " 66.67");
    const std::string three_ = ScoreRecordFor("One", "A", "100.00") + ScoreRecordFor("Two", "B", " 50.00") +
                               ScoreRecordFor("Three", "C", "  0.00");  // 186 bytes
};

// The record goes after the last whole record: an incomplete tail is written over.
TEST_F(ScoreLogTest, RecordLandsAfterTheLastWholeRecord) {
    const struct {
        std::string before;
        size_t offset;
    } cases[] = {
        {"", 0},
        {three_, 186},
        {three_.substr(0, 2 * 62 + 10), 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.size());
        WriteFileBytes(ScoreLogName, c.before);
        AppendScore();

        std::string after = ReadFileBytes(ScoreLogName);
        EXPECT_EQ(after.size(), c.offset + 62);
        EXPECT_EQ(after, c.before.substr(0, c.offset) + record_);
        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_EQ(ScoreLog.handle, -1);
    }
}

TEST_F(ScoreLogTest, MissingLogShowsOneMessageAndIsNotCreated) {
    FakeKeys({27});
    AppendScore();

    EXPECT_EQ(ShownMessages(), std::vector<std::string>{NotFound});
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_FALSE(std::filesystem::exists(ScoreLogName));
    EXPECT_EQ(ScoreLog.handle, -1);
}

TEST_F(ScoreLogTest, RefusedOpensShowAccessDeniedAndChangeNothing) {
    const OddFile kinds[] = {OddFile::ReadOnly, OddFile::Directory, OddFile::Fifo};
    const std::string earlier = ScoreRecordFor("Earlier", "OLD", " 10.00");
    for (OddFile kind : kinds) {
        SCOPED_TRACE(int(kind));
        std::filesystem::remove(ScoreLogName);
        MakeOddFile(kind, ScoreLogName, earlier);
        FakeReset();
        FakeRecordScreens(true);
        FakeKeys({27});
        AppendScore();

        EXPECT_EQ(ShownMessages(), std::vector<std::string>{AccessDenied});
        EXPECT_EQ(FakeKeysLeft(), 0);
        EXPECT_EQ(ScoreLog.handle, -1);
        switch (kind) {
            case OddFile::ReadOnly: EXPECT_EQ(ReadFileBytes(ScoreLogName), earlier); break;
            case OddFile::Directory: EXPECT_TRUE(std::filesystem::is_empty(ScoreLogName)); break;
            case OddFile::Fifo: EXPECT_TRUE(std::filesystem::is_fifo(ScoreLogName)); break;
        }
    }
}

// A file size limit at the log's present end makes the write fail; with the trap in, the signal
// does not end the program, the failure is shown with its code's text, and the run ends as
// always, its box closed.
TEST_F(ScoreLogTest, WriteFailureIsShownAndTheRunEnds) {
    WriteFileBytes(ScoreLogName, three_);
    LoadTest("LESSON1", {TestRecord("A word for happy", {"glad", "sad", "mad", "bad"}, "1")});
    FakeReset();

    std::string report = TextFromChild([] {
        FakeRecordScreens(true);
        InstallCriticalErrorTrap();
        rlimit limit = {186, 186};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        FakeType("Ann Lee");
        FakeKeys({13, '1', 27});
        RunTest();
        std::string text;
        for (const std::string& message : ShownMessages()) text += message + "\n";
        text += "keys left " + std::to_string(FakeKeysLeft()) + "\n";
        text += "log open " + std::to_string(ScoreLog.handle != -1) + "\n";
        text += ScreenText(1, 5, 80, 19);
        return text;
    });

    EXPECT_EQ(report, "Drive not ready - press ESC\nkeys left 0\nlog open 0\n" + std::string(15, '\n'));
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_);
}

// Whether another process could take the log's lock this moment, without waiting for it.
bool LogLockIsFree() {
    int status = RunInChild([] {
        int handle = open(ScoreLogName, O_RDWR);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        return handle >= 0 && fcntl(handle, F_SETLK, &whole) == 0 ? 0 : 1;
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A message stands until Esc; a student who walks away from it must not hold up the others'
// results, so the log is closed, and its lock given up, before the failure is shown.
TEST_F(ScoreLogTest, TheLockIsGivenUpBeforeAFailureIsShown) {
    WriteFileBytes(ScoreLogName, three_);
    std::string report = TextFromChild([] {
        InstallCriticalErrorTrap();
        rlimit limit = {186, 186};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        std::string seen;
        FakeWhenReadingKey([&seen] { seen += LogLockIsFree() ? "free " : "held "; });
        FakeKeys({27});
        AppendScore();
        return seen;
    });
    EXPECT_EQ(report, "free ");
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_);
}

// Twenty processes released together each append fifty records: every one of the thousand is
// there once and whole, none written over another.
TEST_F(ScoreLogTest, TwentyProcessesAppendingAtOnceLoseNothing) {
    constexpr int Children = 20, RecordsEach = 50;
    WriteFileBytes(ScoreLogName, "");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < Children; ++c) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(gate[1]);
            char none;
            ssize_t released = read(gate[0], &none, 1);  // returns 0 once the parent closes its end
            int failures = released == 0 ? 0 : 100;
            try {
                FakeReset();  // no keys: a message would run the script dry and throw
                for (int r = 0; r < RecordsEach; ++r) {
                    std::string name = "Child " + std::to_string(c) + " record " + std::to_string(r);
                    FillScoreRecord(name, "RACE", " 50.00");
                    AppendScore();
                    if (LastMessageCode != 0) ++failures;
                }
            } catch (...) {
                failures += 1000;
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    std::string log = ReadFileBytes(ScoreLogName);
    ASSERT_EQ(log.size(), size_t(Children * RecordsEach * 62));
    std::set<std::string> expected, found;
    for (int c = 0; c < Children; ++c) {
        for (int r = 0; r < RecordsEach; ++r) {
            std::string name = "Child " + std::to_string(c) + " record " + std::to_string(r);
            expected.insert(ScoreRecordFor(name, "RACE", " 50.00"));
        }
    }
    for (size_t at = 0; at < log.size(); at += 62) found.insert(log.substr(at, 62));
    EXPECT_EQ(found, expected);
}

}  // namespace
