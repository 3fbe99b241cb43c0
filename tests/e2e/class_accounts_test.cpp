// A class directory shared by several accounts, as root sets it up and each student runs the
// program as themselves (setpriv): two accounts of the group both append and an outsider gets
// "File access denied"; a teacher's 0644 test loads for a student; no student can rename, remove
// or replace the teacher's files in a class made by new-class; a planted link in place of the
// score log is refused and what it points to stays as it was; a read lock held by another
// account holds a finishing student 30 s at most on the log and a second on the journal, and
// Ctrl-C ends the log's wait at any moment.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "class_accounts.h"
#include "session_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<ItemText> TwoWords = {
    {"Which word means glad?", {"happy", "sad", "cold", "tall"}, "1"},
    {"Which word means cold?", {"warm", "chilly", "loud", "dry"}, "2"},
};
const std::string AccessDenied = "File access denied";

#define SKIP_UNLESS_ROOT()                                                                                   \
    if (geteuid() != 0)                                                                                      \
    GTEST_SKIP() << "needs root: other accounts are made with useradd and the program is run as them with " \
                    "setpriv"

long MillisecondsSince(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A class directory inside a test directory that other accounts may enter, set up by the tool
// as root; the test made by the teacher (root), 0644.
class ClassDirectory {
public:
    explicit ClassDirectory(const std::string& groupOption) {
        chmod(top_.Path().c_str(), 0755);
        path_ = top_.Path() + "/class";
        std::vector<std::string> words = {QUILLORA_E2E_TOOL, "new-class", path_};
        if (!groupOption.empty()) words.insert(words.end(), {"--group", groupOption});
        made_ = RunCommand(words) == 0;
        WriteFileBytes(path_ + "/WORDS.TST", TestFileBytes(TwoWords));
        chmod((path_ + "/WORDS.TST").c_str(), 0644);
    }
    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Read(const std::string& name) const { return ReadFileBytes(File(name)); }

private:
    TempDirectory top_;
    std::string path_;
    bool made_ = false;
};

PtyOptions ProgramAs(const std::vector<std::string>& asWho, const ClassDirectory& directory, bool realPace) {
    PtyOptions options;
    options.command = asWho;
    options.command.push_back(QUILLORA_E2E_PROGRAM);
    options.directory = directory.Path();
    // libfaketime shares its clock through a semaphore that setpriv, still root, would own, so
    // the student's program could not open it: these runs go at the real pace.
    (void)realPace;
    options.fakeTime = "";
    return options;
}

testing::AssertionResult StartAs(PtyTerminal& terminal, const PtyOptions& options) {
    testing::AssertionResult started = terminal.Start(options);
    if (!started) return started;
    return terminal.WaitForTextAt(1, 3, "║  Open  Test  Exit ║");
}

// A whole good run (both right, no warning) to the bar again.
testing::AssertionResult FinishGoodRun(PtyTerminal& terminal, const std::string& student) {
    testing::AssertionResult step = OpenAndAnswer(terminal, "words", student, "12");
    if (!step) return step;
    return terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run");
}

// The student and account fields of each journal line.
std::vector<std::string> JournalAccounts(const std::string& journal) {
    std::vector<std::string> accounts;
    size_t at = journal.find('\n') + 1;
    while (at < journal.size()) {
        size_t end = journal.find('\n', at);
        std::string line = journal.substr(at, end - at);
        size_t first = line.find(','), second = line.find(',', first + 1), third = line.find(',', second + 1);
        accounts.push_back(line.substr(first + 1, third - first - 1));
        at = end + 1;
    }
    return accounts;
}

TEST(ClassAccounts, TwoAccountsOfTheGroupAppendAnOutsiderGetsAccessDenied) {
    SKIP_UNLESS_ROOT();
    TestAccounts accounts;
    std::string group = accounts.AddGroup("qlcls");
    ASSERT_FALSE(group.empty());
    std::string ann = accounts.AddUser("qlann", group), ben = accounts.AddUser("qlben", group);
    std::string out = accounts.AddUser("qlout", "");
    ASSERT_FALSE(ann.empty() || ben.empty() || out.empty());
    ClassDirectory directory(group);
    ASSERT_TRUE(directory.Made());
    struct stat test {};
    ASSERT_EQ(stat(directory.File("WORDS.TST").c_str(), &test), 0);
    ASSERT_EQ(test.st_uid, 0u);
    ASSERT_EQ(test.st_mode & 0777, 0644u) << "the teacher's test, which no student may write";
    const std::string testBytes = directory.Read("WORDS.TST");

    for (const std::string& student : {ann, ben}) {
        SCOPED_TRACE(student);
        PtyTerminal terminal;
        ASSERT_TRUE(StartAs(terminal, ProgramAs(AsAccount(student, {}), directory, false)));
        ASSERT_TRUE(FinishGoodRun(terminal, "Pupil " + student));
        EXPECT_NE(terminal.TextAt(1, 1, 38), AccessDenied);
    }
    {
        PtyTerminal terminal;
        ASSERT_TRUE(StartAs(terminal, ProgramAs(AsAccount(out, {}), directory, false)));
        ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Outsider", "12"));
        ASSERT_TRUE(AcknowledgeMessage(terminal, AccessDenied));
        ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));
    }

    EXPECT_EQ(directory.Read(ScoreLogName),
              ScoreRecordFor("Pupil " + ann, "WORDS", "100.00") +
                  ScoreRecordFor("Pupil " + ben, "WORDS", "100.00"));
    EXPECT_EQ(JournalAccounts(directory.Read(JournalName)),
              (std::vector<std::string>{ann + ",Pupil " + ann, ben + ",Pupil " + ben}));
    EXPECT_EQ(directory.Read("WORDS.TST"), testBytes);

    // check, as root, tries the files as the group and names who may append.
    std::string report = directory.Path() + "/check.out";
    ASSERT_EQ(RunCommand({"sh", "-c", std::string("\"$0\" check \"$1\" > \"$2\""), QUILLORA_E2E_TOOL,
                          directory.Path(), report}),
              0);
    std::string checked = ReadFileBytes(report);
    EXPECT_NE(checked.find(directory.File(ScoreLogName) + ": appendable by the group " + group + " (" + ann + ", " +
                           ben + "); accounts outside it get \"File access denied\" at the end of a test\n"),
              std::string::npos)
        << checked;
    EXPECT_NE(checked.find(": ready, 1 test, 2 results logged\n"), std::string::npos) << checked;
}

// Numeric ids for the tests that need no names: the class group and two students.
struct Ids {
    gid_t group;
    uid_t ann, ben;
};

Ids TestIds() {
    uid_t base = uid_t(41000 + getpid() % 20000);
    return {gid_t(base), base + 1, base + 2};
}

// A class directory of the group given by number: its files in that group, for setpriv ids; the
// directory's mode as new-class leaves it (3775) or as a teacher might have set it by hand.
void GiveToGroup(const ClassDirectory& directory, gid_t group, mode_t mode = 03775) {
    for (const std::string& path : {directory.Path(), directory.File(ScoreLogName), directory.File(JournalName)})
        ASSERT_EQ(chown(path.c_str(), uid_t(-1), group), 0) << path;
    ASSERT_EQ(chmod(directory.Path().c_str(), mode), 0);
}

// In a directory made 2775 by hand (no sticky bit), a student with a shell replaces the log by a
// link to another account's file. The next student to finish is refused with "File access
// denied"; the file keeps every byte and the link stays.
TEST(ClassAccounts, ALinkedScoreLogIsRefusedAndItsTargetUnchanged) {
    SKIP_UNLESS_ROOT();
    Ids ids = TestIds();
    ClassDirectory directory("");
    ASSERT_TRUE(directory.Made());
    GiveToGroup(directory, ids.group, 02775);
    // Ann's own file, 66 bytes, which she may write: the program running as her could have.
    std::string target = directory.File("ann-notes.txt");
    const std::string notes = std::string(62, 'n') + "end\n";
    WriteFileBytes(target, notes);
    ASSERT_EQ(chown(target.c_str(), ids.ann, ids.group), 0);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(RunCommand(AsIds(ids.ben, ids.group, {"rm", directory.File(ScoreLogName)})), 0);
    ASSERT_EQ(RunCommand(AsIds(ids.ben, ids.group, {"ln", "-s", target, directory.File(ScoreLogName)})), 0);

    PtyTerminal terminal;
    ASSERT_TRUE(StartAs(terminal, ProgramAs(AsIds(ids.ann, ids.group, {}), directory, false)));
    ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Ann", "12"));
    ASSERT_TRUE(AcknowledgeMessage(terminal, AccessDenied));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));

    EXPECT_EQ(ReadFileBytes(target), notes);
    EXPECT_TRUE(std::filesystem::is_symlink(directory.File(ScoreLogName)));
    EXPECT_EQ(std::filesystem::read_symlink(directory.File(ScoreLogName)).string(), target);
}

// The output of quillora-tool check on the directory, run as root, and its exit code.
std::string CheckOutput(const ClassDirectory& directory, int& status) {
    return CommandOutput({QUILLORA_E2E_TOOL, "check", directory.Path()}, directory.Path() + "/../check.out", status);
}

// In a class made by new-class (3775) a student of the group, with a shell, can neither rename
// nor remove the teacher's test, log or journal, nor put a file of her own in their place; check
// calls the class ready. Made 2775 by hand, check names the missing sticky bit.
TEST(ClassAccounts, AStudentCannotRearrangeAClassMadeByNewClass) {
    SKIP_UNLESS_ROOT();
    Ids ids = TestIds();
    ClassDirectory directory("");
    ASSERT_TRUE(directory.Made());
    struct stat made {};
    ASSERT_EQ(stat(directory.Path().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 03775u);
    GiveToGroup(directory, ids.group);
    const std::vector<std::string> names = {"WORDS.TST", ScoreLogName, JournalName};
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(directory.Read(name));
    auto asAnn = [&](const std::vector<std::string>& command) { return RunCommand(AsIds(ids.ann, ids.group, command)); };

    // She may still make files of her own there (the directory is the group's to write in).
    std::string mine = directory.File("mine");
    ASSERT_EQ(asAnn({"sh", "-c", "echo mine > \"$0\"", mine}), 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string file = directory.File(name);
        EXPECT_NE(asAnn({"mv", file, file + ".moved"}), 0);
        EXPECT_NE(asAnn({"rm", "-f", file}), 0);
        EXPECT_NE(asAnn({"mv", "-f", mine, file}), 0);
        EXPECT_NE(asAnn({"ln", "-sf", mine, file}), 0);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        struct stat status {};
        ASSERT_EQ(lstat(directory.File(names[i]).c_str(), &status), 0) << names[i];
        EXPECT_TRUE(S_ISREG(status.st_mode)) << names[i];
        EXPECT_EQ(status.st_uid, 0u) << names[i];
        EXPECT_EQ(directory.Read(names[i]), before[i]) << names[i];
        EXPECT_FALSE(std::filesystem::exists(directory.File(names[i] + ".moved"))) << names[i];
    }
    ASSERT_EQ(unlink(mine.c_str()), 0);

    int status = -1;
    std::string checked = CheckOutput(directory, status);
    EXPECT_EQ(status, 0) << checked;
    EXPECT_NE(checked.find(directory.Path() + ": ready, 1 test, 0 results logged\n"), std::string::npos) << checked;

    ASSERT_EQ(chmod(directory.Path().c_str(), 02775), 0);
    checked = CheckOutput(directory, status);
    EXPECT_EQ(status, 1) << checked;
    EXPECT_NE(checked.find(directory.Path() + ": has no sticky bit, so any student of the group " +
                           std::to_string(ids.group) + " can rename or remove the tests, the score log and the "
                           "journal and put files of their own in their place: chmod +t " + directory.Path() + "\n"),
              std::string::npos)
        << checked;
    EXPECT_NE(checked.find(directory.Path() + ": not ready, 1 finding\n"), std::string::npos) << checked;
}

// An account outside the class holds a read lock on the journal (anyone who may read it can),
// and four students finish within a second. Each record is kept, whole and once, the first to
// finish first; the journal misses all four lines; nobody sees a message, so every program is
// back at its bar with no key pressed, each having waited a second at most for the journal.
TEST(ClassAccounts, AJournalLockedElsewhereCostsFourStudentsOnlyTheirLines) {
    SKIP_UNLESS_ROOT();
    Ids ids = TestIds();
    const uid_t students[4] = {ids.ann, ids.ben, ids.ben + 1, ids.ben + 2};
    const uid_t outsider = ids.ben + 3;
    ClassDirectory directory("");
    ASSERT_TRUE(directory.Made());
    GiveToGroup(directory, ids.group);
    const std::string journal = directory.Read(JournalName);
    ReadLockHolder holder(directory.File(JournalName), outsider, gid_t(outsider));
    ASSERT_TRUE(holder.Locked());

    PtyTerminal terminals[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(StartAs(terminals[i], ProgramAs(AsIds(students[i], ids.group, {}), directory, true)));
        ASSERT_TRUE(OpenAndAnswer(terminals[i], "words", "Pupil " + std::to_string(i), "1"));
        ASSERT_TRUE(terminals[i].WaitForTextAt(8, 16, "Correct answer is?"));
    }
    // The last answers, a quarter of a second apart.
    Clock::time_point first = Clock::now();
    for (int i = 0; i < 4; ++i) {
        terminals[i].SendText("2");
        if (i < 3) usleep(250 * 1000);
    }
    long sent = MillisecondsSince(first);
    EXPECT_LT(sent, 1000);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(terminals[i].WaitUntil([&] { return PullDownClosed(terminals[i], TestPullDown); },
                                           "the bar after the run, with no message to acknowledge", 20000));
        EXPECT_NE(terminals[i].TextAt(1, 1, 38), AccessDenied);
    }
    long allBack = MillisecondsSince(first);
    RecordProperty("all_back_ms", std::to_string(allBack));
    // Four journal waits of a second, one after the other under the log's lock, and the runs'
    // own pauses (the verdict, the rating): far from the 30 s of the log's patience.
    EXPECT_LT(allBack, 15000);

    std::string log = directory.Read(ScoreLogName);
    ASSERT_EQ(log.size(), 4u * 62u);
    std::set<std::string> found, expected;
    for (int i = 0; i < 4; ++i) {
        found.insert(log.substr(size_t(i) * 62, 62));
        expected.insert(ScoreRecordFor("Pupil " + std::to_string(i), "WORDS", "100.00"));
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(log.substr(0, 62), ScoreRecordFor("Pupil 0", "WORDS", "100.00"));
    EXPECT_EQ(directory.Read(JournalName), journal);
}

// Ben holds a read lock on the log; Ann finishes at the real pace. The rating stands during the
// wait; the message for code 5 comes 30 s after the last answer, within a second more.
TEST(ClassAccounts, AReadLockHeldElsewhereGivesAccessDeniedAfterThirtySeconds) {
    SKIP_UNLESS_ROOT();
    Ids ids = TestIds();
    ClassDirectory directory("");
    ASSERT_TRUE(directory.Made());
    GiveToGroup(directory, ids.group);
    ReadLockHolder holder(directory.File(ScoreLogName), ids.ben, ids.group);
    ASSERT_TRUE(holder.Locked());

    PtyTerminal terminal;
    ASSERT_TRUE(StartAs(terminal, ProgramAs(AsIds(ids.ann, ids.group, {}), directory, true)));
    ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Ann", "12"));
    Clock::time_point lastAnswer = Clock::now();
    ASSERT_TRUE(terminal.WaitForTextAt(42, 10, " SUPER WORD SCHOLAR."));
    // Keys typed during the wait answer nothing, not even the message that follows.
    terminal.SendKey(PtyKey::Escape);
    ASSERT_TRUE(terminal.WaitForTextAt(1, 1, AccessDenied + " - press ESC", 35000));
    long waited = MillisecondsSince(lastAnswer);
    RecordProperty("waited_ms", std::to_string(waited));
    EXPECT_GE(waited, 29500);
    EXPECT_LE(waited, 31000);
    EXPECT_EQ(terminal.TextAt(42, 10, 20), " SUPER WORD SCHOLAR.") << "the screen stays as it was";
    ASSERT_TRUE(AcknowledgeMessage(terminal, AccessDenied));
    ASSERT_TRUE(terminal.WaitUntil([&] { return PullDownClosed(terminal, TestPullDown); }, "the bar after the run"));
    EXPECT_EQ(directory.Read(ScoreLogName), "");
    EXPECT_EQ(directory.Read(JournalName).find('\n'), directory.Read(JournalName).size() - 1) << "the header alone";
}

// Ctrl-C at a moment of the wait ends the program within half a second (a second allowed for a
// loaded machine; the time taken is recorded).
class CtrlCDuringTheLockWait : public ::testing::TestWithParam<int> {};

TEST_P(CtrlCDuringTheLockWait, EndsTheProgramAtOnce) {
    SKIP_UNLESS_ROOT();
    Ids ids = TestIds();
    ClassDirectory directory("");
    ASSERT_TRUE(directory.Made());
    GiveToGroup(directory, ids.group);
    ReadLockHolder holder(directory.File(ScoreLogName), ids.ben, ids.group);
    ASSERT_TRUE(holder.Locked());

    PtyTerminal terminal;
    ASSERT_TRUE(StartAs(terminal, ProgramAs(AsIds(ids.ann, ids.group, {}), directory, true)));
    ASSERT_TRUE(OpenAndAnswer(terminal, "words", "Ann", "12"));
    ASSERT_TRUE(terminal.WaitForTextAt(42, 10, " SUPER WORD SCHOLAR."));
    usleep(useconds_t(GetParam()) * 1000);
    Clock::time_point pressed = Clock::now();
    terminal.SendCtrl('c');
    ASSERT_TRUE(terminal.WaitForExit(5000));
    long took = MillisecondsSince(pressed);
    RecordProperty("exit_ms", std::to_string(took));
    EXPECT_LE(took, 1000);
    EXPECT_EQ(terminal.ExitCode(), 255);
    EXPECT_TRUE(terminal.TerminalRestored());
    EXPECT_EQ(directory.Read(ScoreLogName), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, CtrlCDuringTheLockWait, ::testing::Values(50, 10000, 28000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param) + "ms";
                         });

}  // namespace
