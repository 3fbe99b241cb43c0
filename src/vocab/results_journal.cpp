// The results journal: the finished run's line, written by the journal's one writer, and its
// append under the lock.
#include "vocab/results_journal.h"

#include "platform/host.h"
#include "vocab/file_lock.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

RecordFile Journal = {"", 0, -1};
char JournalLine[JournalLineRoom];
int JournalLineLength = 0;

namespace {

constexpr int AccountRoom = 256;

}  // namespace

void MakeJournalLine() {
    char stamp[TimestampRoom];
    GetLocalTimestamp(stamp, sizeof stamp);
    char account[AccountRoom];
    GetAccountName(account, sizeof account);
    JournalEntry entry = {.finished = stamp,
                          .account = account,
                          .student = FullName.text,
                          .studentLength = FullName.length,
                          .test = TestName.text,
                          .testLength = TestName.length,
                          .asked = AskedCount,
                          .right = RightCount,
                          .percent = PercentText.text,
                          .percentLength = PercentText.length,
                          .rating = RatingText.text,
                          .ratingLength = RatingText.length,
                          .answers = AnswerDigits.text,
                          .answersLength = AnswerDigits.length,
                          .items = TestItems,
                          .seconds = AnsweringMilliseconds / 1000};
    JournalLineLength = WriteJournalLine(entry, JournalLine, JournalLineRoom);
}

int AppendJournalLine(long deadline) {
    AssignFile(Journal, JournalName);
    // The same checks as the score log's: a regular file with its write bit, never a link.
    // Opened with records of one byte, so that its size is its end in bytes.
    ResetFile(Journal, 1);
    int code = IoResult();
    if (code != 0) return code;
    code = WaitForLock(Journal, deadline);
    long end = 0;
    if (code == 0) {
        end = RecordFileSize(Journal);
        code = IoResult();
    }
    if (code == 0) {
        MakeJournalLine();
        AppendTextLine(Journal, JournalLine, JournalLineLength);
        code = IoResult();
        if (code == 0) {
            CommitFile(Journal);
            code = IoResult();
            // A line the disk could not take is cut back like one that did not go in whole.
            if (code != 0) CutBackFile(Journal, end);
        }
    }
    CloseFile(Journal);
    int closeCode = IoResult();
    return code != 0 ? code : closeCode;
}
