// Record files on real POSIX files in a fresh temporary directory: the DOS result codes of each
// step, names found ignoring case, the position and size with an incomplete tail, the lock, and
// a write past the file-size limit with the critical-error vector in place.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "fake_platform.h"
#include "platform/dos.h"
#include "temp_directory.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A record of `size` bytes, each the letter given.
std::string Record(char letter, int size = 62) { return std::string(size_t(size), letter); }

// Its presence is what counts: once SIGXFSZ has a handler, a write past the limit fails with an
// error code instead of ending the process.
void IgnoreSignal(int) {}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        // Reading the result clears it, so a code left by an earlier test cannot show up in this
        // one.
        IoResult();
        directory.Enter();
    }

    // Binds and opens the name; gives the open's code.
    static int Open(RecordFile& file, const char* name, int recordSize = 62) {
        // Binding and opening report through the same IoResult, so the code is read after each
        // step; otherwise a failed bind could be taken for the open's code.
        AssignFile(file, name);
        EXPECT_EQ(IoResult(), 0);
        ResetFile(file, recordSize);
        return IoResult();
    }

    TempDirectory directory;
};

TEST_F(RecordFileTest, OpenRefusesWhatDosCouldNotOpen) {
    WriteFileBytes("readonly.dat", Record('r'));
    fs::permissions("readonly.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteFileBytes("plain.dat", Record('p'));
    fs::create_directory("folder");
    fs::create_symlink("nowhere.dat", "dangling.dat");
    fs::create_symlink("plain.dat", "link.dat");
    fs::create_symlink("folder", "linkdir.dat");
    // Opened for writing (the score log, the journal) a link is never followed; opened for
    // reading (a test) it is, and a read-only file is fine.
    struct Case {
        const char* name;
        int forWriting;
        int forReading;
    };
    // "dangling.dat" shows the difference best: for writing the link itself is refused with 5, for
    // reading it is followed and its target is missing, which gives 2.
    const Case cases[] = {
        {"missing.dat", 2, 2},
        {"dangling.dat", 5, 2},
        {"link.dat", 5, 0},
        {"linkdir.dat", 5, 5},
        {"plain.dat/inside.dat", 3, 3},   // ENOTDIR
        {"nodir/missing.dat", 3, 3},      // the directory itself is not there
        {"readonly.dat", 5, 0},           // no owner write bit: DOS read-only, root included
        {"folder", 5, 5},
        {"/dev/null", 5, 5},
        {"/dev/full", 5, 5},
    };
    for (const Case& c : cases) {
        RecordFile file;
        EXPECT_EQ(Open(file, c.name), c.forWriting) << c.name;
        EXPECT_EQ(file.handle, -1) << c.name;
        CloseFile(file);
        EXPECT_EQ(IoResult(), 103) << c.name << ": a failed open leaves nothing to close";

        // The same RecordFile is bound again, which also shows that a refused open does not spoil
        // it for the next one.
        AssignFile(file, c.name);
        ResetFileForReading(file, 62);
        EXPECT_EQ(IoResult(), c.forReading) << c.name << " for reading";
        EXPECT_EQ(file.handle >= 0, c.forReading == 0) << c.name;
        CloseFile(file);
        // The close gives 0 or 103 depending on the case; reading it here keeps the code out of
        // the next round.
        IoResult();
    }
    // The file was the target of "link.dat" and part of the path in another case, yet none of the
    // opens altered it.
    EXPECT_EQ(ReadFileBytes("plain.dat"), Record('p'));
    // Root passes the permission check of open, so the refusal seen above cannot have come from
    // the system when the tests run as root.
    if (geteuid() == 0) {
        // As root, POSIX itself would open it: the 5 above comes from the write-bit rule.
        int handle = open("readonly.dat", O_RDWR);
        EXPECT_GE(handle, 0);
        close(handle);
    }
}

TEST_F(RecordFileTest, ReadOnlyOpenReadsAndCannotWrite) {
    WriteFileBytes("WORDS.TST", Record('a', 181) + Record('b', 181));
    fs::permissions("WORDS.TST", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RecordFile file;
    // The name on disk is in capitals, so the open for reading also has to find names ignoring
    // case.
    AssignFile(file, "words.tst");
    ResetFileForReading(file, 181);
    ASSERT_EQ(IoResult(), 0);
    std::string record(181, '\0');
    ReadRecord(file, record.data());
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(record, Record('a', 181));
    WriteRecord(file, record.data());
    // The exact code is left open on purpose; what matters is that the write is reported and, as
    // the last check shows, the file keeps both records.
    EXPECT_NE(IoResult(), 0) << "a test opened for reading takes no write";
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(ReadFileBytes("WORDS.TST"), Record('a', 181) + Record('b', 181));
}

TEST_F(RecordFileTest, FifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo("PIPE.TST", 0644), 0);
    // Opening a FIFO can block until the other end is opened. In a child the test program itself
    // is not the one to block, and the code comes back as the exit status.
    int status = RunInChild([] {
        RecordFile file;
        AssignFile(file, "pipe.tst");
        ResetFile(file, 181);
        return IoResult();
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the open hung on the FIFO";
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST_F(RecordFileTest, AssignKeepsNamesThatFitAndGivesThreeForLongerOnes) {
    RecordFile file;
    // MaxFileNameBytes counts the closing zero, so the longest name that fits is one character
    // shorter.
    std::string longest(MaxFileNameBytes - 1, 'a');
    AssignFile(file, longest.c_str());
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(std::string(file.name), longest);
    AssignFile(file, std::string(MaxFileNameBytes, 'a').c_str());
    EXPECT_EQ(IoResult(), 3);
    EXPECT_EQ(file.handle, -1);
}

TEST_F(RecordFileTest, NamesAreFoundIgnoringCaseExactNameFirst) {
    // The last two files differ in case alone, so this test needs a file system that tells case
    // apart. Either spelling must open its own file; the search ignoring case is for names with no
    // exact match, such as "LESSON1.TST".
    WriteFileBytes("lesson1.tst", "lower");
    WriteFileBytes("QUARB.SCR", "upper");
    WriteFileBytes("quarb.scr", "lower");
    fs::create_directory("sub");
    WriteFileBytes("sub/Lesson2.Tst", "mixed");
    struct Case {
        const char* asked;
        const char* content;
    };
    const Case cases[] = {
        {"LESSON1.TST", "lower"},
        {"QUARB.SCR", "upper"},
        {"quarb.scr", "lower"},
        {"sub/LESSON2.TST", "mixed"},
    };
    for (const Case& c : cases) {
        RecordFile file;
        ASSERT_EQ(Open(file, c.asked, 5), 0) << c.asked;
        // The record size of 5 is the length of each content, and the sixth byte stays zero, so
        // the buffer can be compared as a string.
        char buffer[6] = {};
        ReadRecord(file, buffer);
        EXPECT_EQ(IoResult(), 0) << c.asked;
        EXPECT_STREQ(buffer, c.content) << c.asked;
        CloseFile(file);
        EXPECT_EQ(IoResult(), 0);
    }
}

TEST_F(RecordFileTest, ShortReadKeepsThePartThatCame) {
    // 62 + 31 = 93 bytes: one whole record and half of a second.
    WriteFileBytes("ITEMS.TST", Record('a') + Record('b', 31));
    RecordFile file;
    ASSERT_EQ(Open(file, "ITEMS.TST"), 0);
    char buffer[62];
    ReadRecord(file, buffer);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(std::string(buffer, 62), Record('a'));
    EXPECT_FALSE(RecordFileAtEnd(file)) << "the incomplete tail is still to be read";

    // The filling shows how far the short read gets: bytes 0 to 30 are replaced, bytes 31 to 61
    // keep their 'x'.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    ReadRecord(file, buffer);
    EXPECT_EQ(IoResult(), 100);
    EXPECT_EQ(std::string(buffer, 62), Record('b', 31) + Record('x', 31));
    EXPECT_TRUE(RecordFileAtEnd(file));

    ReadRecord(file, buffer);
    EXPECT_EQ(IoResult(), 100) << "reading at the end";
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(RecordFileTest, SeekSizeAndEndWithAnIncompleteTail) {
    // 62 + 62 + 10 = 134 bytes. The size counts whole records, 134 / 62 = 2, so the 10 bytes of
    // the tail are not in it.
    WriteFileBytes("QUARB.SCR", Record('a') + Record('b') + Record('c', 10));
    RecordFile file;
    ASSERT_EQ(Open(file, "QUARB.SCR"), 0);
    EXPECT_EQ(RecordFileSize(file), 2);
    EXPECT_EQ(IoResult(), 0);
    SeekRecord(file, 2);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(RecordFileAtEnd(file)) << "byte 124 of 134";
    // The write starts at byte 124, covers the 10 tail bytes and ends at 186 = 3 * 62. This is how
    // appending at the size repairs an incomplete tail.
    WriteRecord(file, Record('n').data());
    EXPECT_EQ(IoResult(), 0);
    EXPECT_TRUE(RecordFileAtEnd(file));
    EXPECT_EQ(RecordFileSize(file), 3);
    // Record 7 would begin at byte 434. Seeking there does not lengthen the file; only a write
    // would, as the contents read back below confirm.
    SeekRecord(file, 7);
    EXPECT_TRUE(RecordFileAtEnd(file)) << "past the end counts as the end";
    // A negative record gives a negative byte offset, which the system refuses.
    SeekRecord(file, -1);
    EXPECT_EQ(IoResult(), EINVAL) << "other errno values pass through";
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(ReadFileBytes("QUARB.SCR"), Record('a') + Record('b') + Record('n'));

    WriteFileBytes("EMPTY.SCR", "");
    ASSERT_EQ(Open(file, "EMPTY.SCR"), 0);
    // An empty file opens without error and is at its end at once, so a loop that reads until the
    // end does not run.
    EXPECT_EQ(RecordFileSize(file), 0);
    EXPECT_TRUE(RecordFileAtEnd(file));
    CloseFile(file);
}

TEST_F(RecordFileTest, EveryStepOnAClosedFileGives103AndIoResultResets) {
    WriteFileBytes("QUARB.SCR", Record('a'));
    RecordFile file;
    ASSERT_EQ(Open(file, "QUARB.SCR"), 0);
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
    char buffer[62] = {};
    ReadRecord(file, buffer);
    EXPECT_EQ(IoResult(), 103);
    EXPECT_EQ(IoResult(), 0) << "reading the result resets it";
    WriteRecord(file, buffer);
    EXPECT_EQ(IoResult(), 103);
    SeekRecord(file, 0);
    EXPECT_EQ(IoResult(), 103);
    // Besides the code, a closed file answers with harmless values: size 0 here and "at end"
    // below, so a loop over its records stops even if the caller ignores the code.
    EXPECT_EQ(RecordFileSize(file), 0);
    EXPECT_EQ(IoResult(), 103);
    EXPECT_TRUE(RecordFileAtEnd(file));
    EXPECT_EQ(IoResult(), 103);
    LockRecordFile(file);
    EXPECT_EQ(IoResult(), 103);
    CloseFile(file);
    EXPECT_EQ(IoResult(), 103);
    // The write attempted above must not have reached the disk.
    EXPECT_EQ(ReadFileBytes("QUARB.SCR"), Record('a'));
}

TEST_F(RecordFileTest, OpeningAnOpenFileClosesItFirst) {
    WriteFileBytes("QUARB.SCR", Record('a') + Record('b'));
    RecordFile file;
    ASSERT_EQ(Open(file, "QUARB.SCR"), 0);
    // POSIX hands out the lowest free descriptor. Getting the same number again therefore proves
    // that the old one was closed before the new open, and that none leaked.
    int firstHandle = file.handle;
    // Moves away from the start, so that reading record 'a' afterwards can only be due to the
    // reopening.
    SeekRecord(file, 1);
    ResetFile(file, 62);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(file.handle, firstHandle) << "the old descriptor was closed and its number reused";
    EXPECT_FALSE(RecordFileAtEnd(file));
    char buffer[62];
    ReadRecord(file, buffer);
    EXPECT_EQ(std::string(buffer, 62), Record('a')) << "back at the start";
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
    CloseFile(file);
    EXPECT_EQ(IoResult(), 103);
}

// Another process's attempt at the same lock, without waiting: 1 when it is held, 0 when free.
int TryLockElsewhere() {
    // The attempt has to come from another process: fcntl locks belong to a process, so one made
    // here would never conflict, and closing its descriptor would drop the lock under test. If the
    // child gets the lock, its exit frees it again.
    return WEXITSTATUS(RunInChild([] {
        int handle = open("QUARB.SCR", O_RDWR);
        // Zeroed start and length mean from the first byte to the end of the file, however long it
        // grows.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        return fcntl(handle, F_SETLK, &whole) == 0 ? 0 : 1;
    }));
}

TEST_F(RecordFileTest, LockIsHeldUntilClose) {
    WriteFileBytes("QUARB.SCR", Record('a'));
    RecordFile file;
    ASSERT_EQ(Open(file, "QUARB.SCR"), 0);
    // Shows the lock is free beforehand, so that the 1 below is due to LockRecordFile.
    EXPECT_EQ(TryLockElsewhere(), 0);
    LockRecordFile(file);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(TryLockElsewhere(), 1);
    CloseFile(file);
    EXPECT_EQ(TryLockElsewhere(), 0);
}

TEST_F(RecordFileTest, LockHeldElsewhereGives33WithoutWaiting) {
    WriteFileBytes("QUARB.SCR", Record('a'));
    // Two pipes keep the processes in step: the child reports on ready that it has tried the lock,
    // and waits on done until it may let go.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    if (child == 0) {
        // A reader's lock, which anyone who may read the log can take, held until told.
        int handle = open("QUARB.SCR", O_RDONLY);
        struct flock shared {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        int locked = fcntl(handle, F_SETLK, &shared);
        (void)!write(ready[1], "L", 1);
        // This read blocks, and the lock stays held until the parent has made its own attempt.
        char go = 0;
        (void)!read(done[0], &go, 1);
        // _exit leaves at once, without running the exit handlers the child inherited from the
        // test program. Ending the process also releases the lock.
        _exit(locked == 0 ? 0 : 1);
    }
    char signal = 0;
    // Waits for the child's byte, since otherwise the parent might ask first and get the lock. The
    // byte comes even if the child's lock failed; that shows in its exit status.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    RecordFile ours;
    ASSERT_EQ(Open(ours, "QUARB.SCR"), 0);
    LockRecordFile(ours);
    EXPECT_EQ(IoResult(), LockViolation);
    (void)!write(done[1], "G", 1);
    int status = 0;
    // Only after the child has been waited for is its lock surely gone, so the second attempt must
    // not move above this line.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    LockRecordFile(ours);
    EXPECT_EQ(IoResult(), 0) << "free again once the holder is gone";
    CloseFile(ours);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// Appends a record to a one-record log in a child whose file-size limit is 100 bytes, with the
// given handler for SIGXFSZ in the critical-error vector; the child exits with the write's code.
int WritePastSizeLimit(void (*onFileSizeLimit)(int)) {
    WriteFileBytes("QUARB.SCR", Record('a'));
    return RunInChild([onFileSizeLimit] {
        // Soft and hard limit are both lowered, and an ordinary process cannot raise the hard one
        // again. The limit and the signal handlers therefore stay inside the child.
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        SetCriticalErrorVector({onFileSizeLimit, SIG_DFL});
        RecordFile file;
        AssignFile(file, "QUARB.SCR");
        ResetFile(file, 62);
        // The size is 1, so the new record starts at byte 62 and would end at 124, beyond the
        // limit of 100.
        SeekRecord(file, RecordFileSize(file));
        WriteRecord(file, Record('b').data());
        int code = IoResult();
        CloseFile(file);
        return code;
    });
}

TEST_F(RecordFileTest, WritePastTheSizeLimitGives101WithTheVectorInPlace) {
    int status = WritePastSizeLimit(IgnoreSignal);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
    // 62 bytes of the old record and the 38 of the new one that still fitted make 100. The log is
    // left with an incomplete tail.
    EXPECT_EQ(fs::file_size("QUARB.SCR"), 100u) << "what the failed write stored stays";

    status = WritePastSizeLimit(SIG_DFL);
    ASSERT_TRUE(WIFSIGNALED(status)) << "without the handler the signal ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST_F(RecordFileTest, CriticalErrorVectorReadsBackWhatWasSet) {
    // Signal handling belongs to the whole process, so what was in place is kept here and put back
    // at the end for the tests that follow.
    CriticalErrorVector before = GetCriticalErrorVector();
    // The two entries get different values, so a mix-up of the fields would show.
    SetCriticalErrorVector({IgnoreSignal, SIG_IGN});
    CriticalErrorVector set = GetCriticalErrorVector();
    EXPECT_EQ(set.onFileSizeLimit, &IgnoreSignal);
    EXPECT_EQ(set.onBrokenPipe, SIG_IGN);
    SetCriticalErrorVector(before);
    CriticalErrorVector after = GetCriticalErrorVector();
    EXPECT_EQ(after.onFileSizeLimit, before.onFileSizeLimit);
    EXPECT_EQ(after.onBrokenPipe, before.onBrokenPipe);
}

}  // namespace
