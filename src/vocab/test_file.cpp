// The test file loader: reads the 181-byte records of the chosen ".TST" file into the item table.
#include "vocab/test_file.h"

#include <cstring>

#include "messages/message_line.h"
#include "screen/status_line.h"

TestItem TestItems[MaxTestItems];
int ItemCount = 0;
bool FileChosen = false;
RecordFile TestFile = {"", 0, -1};

namespace {

// The records of the file being loaded. They reach TestItems only when the whole load has
// succeeded, so a failed load leaves the earlier test as it was (the original mixed the two).
TestItem StagedItems[MaxTestItems];  // written and read by LoadTestFile only

constexpr MessageCode FileNotFound = 2;
constexpr MessageCode TypeNameAgain = 174;
constexpr MessageCode ReadError = 171;

}  // namespace

void LoadTestFile() {
    FileChosen = false;
    // Read only: a test that only its teacher may change loads for every student.
    ResetFileForReading(TestFile, TestItemBytes);
    if (ShowMessage(IoResult())) {
        if (LastMessageCode == FileNotFound) ShowMessage(TypeNameAgain);
        return;
    }

    // Records past the fiftieth have no slot: they are left unread and the file is closed as
    // usual, so a longer file loads its first 50 items without a word.
    int count = 0;
    while (count < MaxTestItems && !RecordFileAtEnd(TestFile)) {
        ReadRecord(TestFile, &StagedItems[count]);
        if (IoResult() != 0) {
            ShowMessage(ReadError);
            CloseFile(TestFile);
            IoResult();  // the read error is the one reported; the close's code is dropped
            return;
        }
        ++count;
    }

    CloseFile(TestFile);
    bool closeFailed = ShowMessage(IoResult());
    if (!closeFailed) {
        // Slots past the new count keep what an earlier load left there.
        std::memcpy(TestItems, StagedItems, sizeof(TestItem) * size_t(count));
        ItemCount = count;
    }
    FileChosen = !closeFailed;
    DrawClock();
}
