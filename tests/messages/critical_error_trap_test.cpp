// The critical-error trap: what Install puts in place and Remove puts back, and that with the
// trap in a write past the file-size limit or into a closed pipe fails with a code instead of
// ending the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "fake_platform.h"
#include "messages/critical_error_trap.h"
#include "platform/dos.h"
#include "temp_directory.h"
#include "test_support.h"

namespace {

void EarlierHandler(int) {}

// The child's exit codes.
constexpr int BothWritesFailedWithCodes = 0;
constexpr int SomethingElseWentWrong = 1;

class CriticalErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        SavedCriticalErrorVector = {};
        original = GetCriticalErrorVector();
        directory.Enter();
    }

    void TearDown() override { SetCriticalErrorVector(original); }

    CriticalErrorVector original{};
    TempDirectory directory{"trap-"};
};

TEST_F(CriticalErrorTrapTest, InstallCatchesBothSignalsAndRemovePutsBackWhatWasThere) {
    SetCriticalErrorVector({EarlierHandler, SIG_IGN});

    InstallCriticalErrorTrap();
    CriticalErrorVector installed = GetCriticalErrorVector();
    EXPECT_EQ(installed.onFileSizeLimit, &CriticalErrorHandler);
    EXPECT_EQ(installed.onBrokenPipe, &CriticalErrorHandler);
    EXPECT_EQ(SavedCriticalErrorVector.onFileSizeLimit, &EarlierHandler);
    EXPECT_EQ(SavedCriticalErrorVector.onBrokenPipe, SIG_IGN);

    RemoveCriticalErrorTrap();
    CriticalErrorVector removed = GetCriticalErrorVector();
    EXPECT_EQ(removed.onFileSizeLimit, &EarlierHandler);
    EXPECT_EQ(removed.onBrokenPipe, SIG_IGN);
}

// In a child with a 100-byte file-size limit and the signals at their defaults (which end the
// process): puts the trap in, takes it out again unless keepTrap, then writes a record past the
// limit and a byte into a pipe nobody reads. Returns the child's wait status.
int FailingWritesInChild(bool keepTrap) {
    return RunInChild([keepTrap] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        SetCriticalErrorVector({SIG_DFL, SIG_DFL});
        InstallCriticalErrorTrap();
        if (!keepTrap) RemoveCriticalErrorTrap();

        int log = open("QUARB.SCR", O_CREAT | O_WRONLY, 0644);
        if (log < 0 || ftruncate(log, 62) != 0) return SomethingElseWentWrong;
        close(log);
        rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        RecordFile file;
        AssignFile(file, "QUARB.SCR");
        ResetFile(file, 62);
        SeekRecord(file, 2);
        uint8_t record[62] = {};
        WriteRecord(file, record);
        int code = IoResult();
        CloseFile(file);
        if (code != 101) return SomethingElseWentWrong;

        int ends[2];
        if (pipe(ends) != 0) return SomethingElseWentWrong;
        close(ends[0]);
        if (write(ends[1], "x", 1) != -1 || errno != EPIPE) return SomethingElseWentWrong;
        return BothWritesFailedWithCodes;
    });
}

TEST_F(CriticalErrorTrapTest, WithTheTrapInFailingWritesReturnCodes) {
    int status = FailingWritesInChild(true);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), BothWritesFailedWithCodes);
}

TEST_F(CriticalErrorTrapTest, OnceRemovedTheDefaultEndsTheProgramAgain) {
    int status = FailingWritesInChild(false);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

}  // namespace
