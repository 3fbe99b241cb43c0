// The score log's append under faults planted in its system calls (system_call_faults.h): every
// call interrupted in turn, every call failing in turn, short writes, a full disk in the middle
// of a record or a line, a flush or a close that fails. After each, the log holds whole records
// and the journal whole lines, and the student saw a message exactly when the record is not in
// the log.
#include <cerrno>
#include <string>
#include <vector>

#include "system_call_faults.h"
#include "vocab_run_fixture.h"

namespace {

const std::string TwoRecords = ScoreRecordFor("One", "A", "100.00") + ScoreRecordFor("Two", "B", " 50.00");
const std::string OldJournal =
    std::string(JournalHeader) + "2026-01-01T00:00:00+00:00,x,Old,T,1,1,100.00,SUPER WORD SCHOLAR.,1,1,3\n";
const std::string Record = ScoreRecordFor("Ann Lee", "LESSON1", " 50.00");

struct Outcome {
    bool kept = false;    // the log is what it was and the record after it
    bool lineIn = false;  // the journal is what it was and the run's line after it
    std::vector<std::string> messages;
};

class AppendFaultsTest : public VocabRunFixture {
protected:
    // One append with the plan armed, from a log and a journal as given; checks what must hold
    // whatever the faults were.
    Outcome AppendWith(const std::vector<PlannedFault>& plan, const std::string& log = TwoRecords) {
        WriteFileBytes(ScoreLogName, log);
        WriteFileBytes(JournalName, OldJournal);
        FakeReset();
        FakeRecordScreens(true);
        FakeKeys({27, 27, 27});  // enough for every message a failure may show
        FillRunResults("Ann Lee", "LESSON1");
        JournalLineLength = 0;
        ArmFaults(plan);
        AppendScore();
        DisarmFaults();

        Outcome outcome;
        outcome.messages = ShownMessages();
        std::string logAfter = ReadFileBytes(ScoreLogName), journalAfter = ReadFileBytes(JournalName);
        std::string wholeBefore = log.substr(0, log.size() / 62 * 62);
        outcome.kept = logAfter == wholeBefore + Record;
        outcome.lineIn = JournalLineLength > 0 &&
                         journalAfter == OldJournal + std::string(JournalLine, size_t(JournalLineLength));
        EXPECT_EQ(logAfter.size() % 62, 0u) << "a part of a record is left";
        EXPECT_TRUE(outcome.kept || logAfter == log || logAfter == wholeBefore) << "the log changed otherwise";
        EXPECT_TRUE(outcome.lineIn || journalAfter == OldJournal) << "a part of a line is left: " << journalAfter;
        EXPECT_TRUE(outcome.kept || !outcome.lineIn) << "a line without its record";
        EXPECT_EQ(outcome.messages.empty(), outcome.kept) << "a message exactly when the record is not kept";
        EXPECT_EQ(ScoreLog.handle, -1);
        EXPECT_EQ(Journal.handle, -1);
        return outcome;
    }
};

// EINTR at each call the append makes, one call at a time: each is made again, and the record
// and the line go in as if nothing had happened.
TEST_F(AppendFaultsTest, AnInterruptedCallIsMadeAgain) {
    int planted = 0;
    for (const std::string& call : WrappedCalls) {
        for (int occurrence = 1;; ++occurrence) {
            SCOPED_TRACE(call + " #" + std::to_string(occurrence));
            Outcome outcome = AppendWith({{call, occurrence, FaultKind::Interrupt}});
            if (FaultsMet() == 0) break;
            ++planted;
            EXPECT_TRUE(outcome.kept);
            EXPECT_TRUE(outcome.lineIn);
        }
    }
    // open, lstat, fstat, fcntl, lseek, write, pread, pwrite, fsync and close, on both files.
    EXPECT_GE(planted, 20);
}

// Each call failing in turn, with a disk error and with a full disk: the invariants of
// AppendWith hold for every one, and where the failure lands decides the rest.
TEST_F(AppendFaultsTest, AFailingCallLeavesWholeRecordsAndLines) {
    for (int error : {EIO, ENOSPC}) {
        for (const std::string& call : WrappedCalls) {
            for (int occurrence = 1;; ++occurrence) {
                SCOPED_TRACE(call + " #" + std::to_string(occurrence) + " errno " + std::to_string(error));
                Outcome outcome = AppendWith({{call, occurrence, FaultKind::Fail, error}});
                if (FaultsMet() == 0) break;
                // The log's record is written by write, the journal's line by pwrite; the log is
                // flushed first and closed last.
                if (call == "write") {
                    EXPECT_FALSE(outcome.kept);
                } else if (call == "pwrite") {
                    EXPECT_TRUE(outcome.kept && !outcome.lineIn);
                } else if (call == "fsync") {
                    EXPECT_EQ(outcome.kept, occurrence == 2);
                } else if (call == "close") {
                    EXPECT_TRUE(outcome.kept);
                }
            }
        }
    }
}

TEST_F(AppendFaultsTest, PlannedCases) {
    const struct {
        const char* what;
        std::vector<PlannedFault> plan;
        std::string log;
        bool kept, lineIn;
    } cases[] = {
        {"the record in three short writes",
         {{"write", 1, FaultKind::Short, 0, 1}, {"write", 2, FaultKind::Short, 0, 20}}, TwoRecords, true, true},
        {"the line in two short writes", {{"pwrite", 1, FaultKind::Short, 0, 7}}, TwoRecords, true, true},
        {"the disk full after 30 bytes of the record",
         {{"write", 1, FaultKind::Short, 0, 30}, {"write", 2, FaultKind::Fail, ENOSPC}}, TwoRecords, false, false},
        {"the disk full after 10 bytes of the line",
         {{"pwrite", 1, FaultKind::Short, 0, 10}, {"pwrite", 2, FaultKind::Fail, ENOSPC}}, TwoRecords, true, false},
        {"an interrupted write after part of the record",
         {{"write", 1, FaultKind::Short, 0, 30}, {"write", 2, FaultKind::Interrupt}}, TwoRecords, true, true},
        {"the log's flush fails", {{"fsync", 1, FaultKind::Fail, EIO}}, TwoRecords, false, false},
        {"the journal's flush fails", {{"fsync", 2, FaultKind::Fail, EIO}}, TwoRecords, true, false},
        {"the log's close fails after the record is kept", {{"close", 2, FaultKind::Fail, EIO}}, TwoRecords, true, true},
        {"the journal's close fails", {{"close", 1, FaultKind::Fail, EIO}}, TwoRecords, true, true},
        // The incomplete tail the record was to be written over goes with the cut-back record.
        {"a failed write over an incomplete tail", {{"write", 1, FaultKind::Fail, ENOSPC}},
         TwoRecords + std::string(10, 'x'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome = AppendWith(c.plan, c.log);
        EXPECT_EQ(FaultsMet(), int(c.plan.size()));
        EXPECT_EQ(outcome.kept, c.kept);
        EXPECT_EQ(outcome.lineIn, c.lineIn);
        if (!c.kept) {
            EXPECT_EQ(ReadFileBytes(ScoreLogName), TwoRecords);
        }
    }
}

}  // namespace
