// The score log: where the record lands, each refusal of the open, a write that fails inside a
// run, and twenty processes appending at the same moment, to the log and to the journal alone.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/journal_reader.h"
#include "messages/critical_error_trap.h"
#include "platform/host.h"
#include "vocab_run_fixture.h"

namespace {

const std::string NotFound = "File name as typed in not found on disk - press ESC";
const std::string AccessDenied = "File access denied - press ESC";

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

// Children processes released together, each running the appends of its number, a step at a
// time; each must finish without a failing step or a message.
void AppendAtOnce(int children, int stepsEach, const std::function<bool(int child, int step)>& append) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> pids;
    for (int c = 0; c < children; ++c) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(gate[1]);
            char none;
            ssize_t released = read(gate[0], &none, 1);  // returns 0 once the parent closes its end
            int failures = released == 0 ? 0 : 100;
            try {
                FakeReset();  // no keys: a message would run the script dry and throw
                FakeSleepInDelays(true);  // a lock wait must give the others real time
                for (int step = 0; step < stepsEach; ++step)
                    if (!append(c, step)) ++failures;
            } catch (...) {
                failures += 1000;
            }
            _exit(failures == 0 ? 0 : 1);
        }
        pids.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
}

std::string RaceName(int child, int step) { return "Child " + std::to_string(child) + " record " + std::to_string(step); }

// Twenty processes released together each append fifty records and journal lines: every one of
// the thousand is there once and whole, none written over another, and the journal holds the
// students in the order of the log's records (its line is written under the log's lock).
TEST_F(ScoreLogTest, TwentyProcessesAppendingAtOnceLoseNothing) {
    constexpr int Children = 20, RecordsEach = 50;
    WriteFileBytes(ScoreLogName, "");
    WriteFileBytes(JournalName, JournalHeaderLine);
    AppendAtOnce(Children, RecordsEach, [](int c, int r) {
        FillRunResults(RaceName(c, r), "RACE");
        AppendScore();
        return LastMessageCode == 0;
    });

    std::string log = ReadFileBytes(ScoreLogName);
    ASSERT_EQ(log.size(), size_t(Children * RecordsEach * ScoreRecordBytes));
    std::set<std::string> expected, found;
    for (int c = 0; c < Children; ++c)
        for (int r = 0; r < RecordsEach; ++r) expected.insert(ScoreRecordFor(RaceName(c, r), "RACE", " 50.00"));
    std::vector<std::string> logStudents;
    for (size_t at = 0; at < log.size(); at += ScoreRecordBytes) {
        found.insert(log.substr(at, ScoreRecordBytes));
        std::string name = log.substr(at + 1, 40);
        logStudents.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(found, expected);

    std::string journal = ReadFileBytes(JournalName);
    ASSERT_EQ(journal.compare(0, JournalHeaderLine.size(), JournalHeaderLine), 0);
    std::vector<std::string> journalStudents = JournalStudents(journal);
    EXPECT_EQ(journalStudents.size(), size_t(Children * RecordsEach));
    EXPECT_EQ(journalStudents, logStudents);
    EXPECT_EQ(journal.back(), '\n');
}

// The journal's own lock, without the log's around it (a journal shared by programs that append
// to it alone): twenty processes appending fifty lines each leave the thousand lines whole, each
// once, read back by the journal's reader without a damaged line.
TEST_F(ScoreLogTest, TwentyProcessesAppendingToTheJournalAloneLoseNoLine) {
    constexpr int Children = 20, LinesEach = 50;
    WriteFileBytes(JournalName, JournalHeaderLine);
    StoreText(TestItems[0].Answer, "1");  // the key 13 to FillRunResults' answers 12: one right
    StoreText(TestItems[1].Answer, "3");
    AppendAtOnce(Children, LinesEach, [](int c, int r) {
        FillRunResults(RaceName(c, r), "RACE");
        return AppendJournalLine(SteadyMilliseconds() + LockPatienceMs) == 0;
    });

    std::multiset<std::string> expected, found;
    for (int c = 0; c < Children; ++c)
        for (int r = 0; r < LinesEach; ++r) expected.insert(RaceName(c, r));
    std::vector<std::string> damage;
    std::function<void(const JournalRun&)> onRun = [&](const JournalRun& run) { found.insert(run.student); };
    std::function<void(int, const std::string&)> onDamage = [&](int line, const std::string& problem) {
        damage.push_back(std::to_string(line) + ": " + problem);
    };
    JournalReader reader(onRun, onDamage);
    std::string journal = ReadFileBytes(JournalName);
    reader.Feed(journal.data(), journal.size());
    reader.Finish();
    EXPECT_EQ(damage, std::vector<std::string>{});
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(found == expected) << "lines lost or doubled";
}

// Another process that holds a lock on the log, as anyone who may read it can.
class LockHolder {
public:
    explicit LockHolder(const char* name) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) throw std::runtime_error("no pipe");
        child_ = fork();
        if (child_ == 0) {
            int handle = open(name, O_RDONLY);
            struct flock shared = {};
            shared.l_type = F_RDLCK;
            shared.l_whence = SEEK_SET;
            char answer = handle >= 0 && fcntl(handle, F_SETLK, &shared) == 0 ? 'L' : 'F';
            (void)!write(ready_[1], &answer, 1);
            char go = 0;
            (void)!read(release_[0], &go, 1);
            _exit(0);
        }
        char answer = 0;
        locked_ = read(ready_[0], &answer, 1) == 1 && answer == 'L';
    }
    ~LockHolder() { Release(); }
    bool Locked() const { return locked_; }
    void Release() {
        if (child_ <= 0) return;
        (void)!write(release_[1], "G", 1);
        waitpid(child_, nullptr, 0);
        child_ = -1;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }

private:
    int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool locked_ = false;
};

// A lock that stays held: the student waits 30 s (in virtual time) with the screen as it was,
// then sees "File access denied"; a key typed meanwhile answers nothing and the log is unchanged.
TEST_F(ScoreLogTest, ALockHeldPastThirtySecondsGivesAccessDenied) {
    WriteFileBytes(ScoreLogName, three_);
    LockHolder holder(ScoreLogName);
    ASSERT_TRUE(holder.Locked());
    FakeKeysAt(5000, {27});   // typed during the wait: dropped, so the message is not skipped
    FakeKeysAt(40000, {27});  // the answer to the message
    AppendScore();

    EXPECT_EQ(ShownMessages(), std::vector<std::string>{AccessDenied});
    EXPECT_EQ(FakeKeysLeft(), 0);
    const FakeShownScreen* message = nullptr;
    for (const FakeShownScreen* wait : KeyWaits())
        if (message == nullptr && ShownTopRow(*wait) == AccessDenied) message = wait;
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->time, LockPatienceMs);
    EXPECT_LE(message->time, LockPatienceMs + LockRetryMs + 125) << "the message comes at the end of the patience";
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_);
    EXPECT_EQ(ScoreLog.handle, -1);
}

// A lock on the journal held by someone else costs the journal the run's line and nothing more:
// the record is kept after a second of patience (in virtual time), no message, no key taken, and
// the next run, with the journal free again, writes its line after the first.
TEST_F(ScoreLogTest, AJournalLockedElsewhereMissesTheLineAndTheRecordIsKept) {
    WriteFileBytes(ScoreLogName, three_);
    WriteFileBytes(JournalName, JournalHeader);
    {
        LockHolder holder(JournalName);
        ASSERT_TRUE(holder.Locked());
        FillRunResults("Ann Lee", "LESSON1");
        FakeKeysAt(300, {'E'});  // the student's next key, typed during the wait
        AppendScore();

        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_GE(FakeNow(), JournalPatienceMs);
        EXPECT_LE(FakeNow(), JournalPatienceMs + LockRetryMs);
        EXPECT_EQ(FakeKeysLeft(), 1);
        EXPECT_EQ(ReadFileBytes(JournalName), JournalHeader);
        EXPECT_EQ(ScoreLog.handle, -1);
        EXPECT_EQ(Journal.handle, -1);
    }
    FillRunResults("Bo", "LESSON1");
    AppendScore();
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(ReadFileBytes(ScoreLogName),
              three_ + ScoreRecordFor("Ann Lee", "LESSON1", " 50.00") + ScoreRecordFor("Bo", "LESSON1", " 50.00"));
    EXPECT_EQ(JournalStudents(ReadFileBytes(JournalName)), std::vector<std::string>{"Bo"});
}

// Ctrl-C ends the program within half a second at any moment of the wait.
TEST_F(ScoreLogTest, CtrlCEndsTheWaitAtAnyMoment) {
    WriteFileBytes(ScoreLogName, three_);
    LockHolder holder(ScoreLogName);
    ASSERT_TRUE(holder.Locked());
    for (long moment : {0L, 50L, 12345L, 29950L}) {
        SCOPED_TRACE(moment);
        FakeReset();
        FakeKeysAt(moment, {FakeBreakKey});
        int code = -1;
        try {
            AppendScore();
        } catch (const FakeHalt& halt) {
            code = halt.code;
        }
        EXPECT_EQ(code, 255);
        EXPECT_LE(FakeNow() - moment, 500);
        EXPECT_EQ(FakeConsoleOutput(), "^C");
        CloseFile(ScoreLog);  // what the end of the process would do
        IoResult();
    }
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_);
}

// A lock given up during the wait is taken at the next step and the record written.
TEST_F(ScoreLogTest, ALockReleasedDuringTheWaitIsTaken) {
    WriteFileBytes(ScoreLogName, three_);
    LockHolder holder(ScoreLogName);
    ASSERT_TRUE(holder.Locked());
    pid_t child = fork();
    if (child == 0) {
        FakeReset();
        FakeSleepInDelays(true);
        AppendScore();
        _exit(ShownMessages().empty() && FakeNow() < 5000 ? 0 : 1);
    }
    usleep(700 * 1000);
    holder.Release();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_ + record_);
}

// Keys typed while the lock is waited for are the student's next keys, not the wait's.
TEST_F(ScoreLogTest, KeysTypedDuringTheWaitStayQueued) {
    WriteFileBytes(ScoreLogName, three_);
    LockHolder holder(ScoreLogName);
    ASSERT_TRUE(holder.Locked());
    pid_t child = fork();
    if (child == 0) {
        FakeReset();
        FakeSleepInDelays(true);
        FakeKeysAt(100, {'E', 27, 0, 0x48});
        AppendScore();
        bool written = ShownMessages().empty();
        std::string keys;
        while (KeyPending()) keys += char(ReadKey());
        _exit(written && keys == std::string("E\x1b\0\x48", 4) ? 0 : 1);
    }
    usleep(700 * 1000);
    holder.Release();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFileBytes(ScoreLogName), three_ + record_);
}

}  // namespace
