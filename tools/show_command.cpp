// quillora-tool show: a ".TST" file back as the CSV that makes it.
#include <cstring>

#include "commands.h"
#include "csv_reading.h"
#include "file_kinds.h"
#include "test_records.h"
#include "tool_files.h"

int ShowTest(const std::string& testPath, std::ostream& out, std::ostream& err) {
    // Refused only when the file looks like a score log and not like a test as well; a doubtful
    // one is read and judged by its records.
    if (LooksLikeScoreLog(testPath) && !LooksLikeTestFile(testPath)) {
        err << testPath << ": the score log, not a test file; `quillora-tool scores " << testPath
            << "` lists its results\n";
        return 1;
    }
    std::string bytes, error;
    if (!ReadWholeFile(testPath, bytes, error)) {
        err << testPath << ": cannot read it: " << error << "\n";
        return 1;
    }
    size_t whole = bytes.size() / TestItemBytes;
    size_t tail = bytes.size() % TestItemBytes;
    int status = 0;
    // Written before any record is checked, so an empty file gives the header alone and status 0.
    out << CsvRow(TestCsvHeader);
    for (size_t i = 0; i < whole; ++i) {
        TestItem item;
        std::memcpy(&item, bytes.data() + i * TestItemBytes, TestItemBytes);
        // Each row is written as soon as its record passes, so the rows before a bad record are
        // already in out when this returns 1.
        std::string problem = RecordProblem(item);
        if (!problem.empty()) {
            err << testPath << ": record " << i + 1 << ": " << problem << "; records from " << i + 1
                << " on are not shown\n";
            return 1;
        }
        out << CsvRow(RowFromItem(item));
    }
    // Only a note: the records past the limit are still printed and the status stays as it was.
    if (whole > size_t(MaxTestItems))
        err << testPath << ": note: " << whole << " records; the program asks only the first " << MaxTestItems << "\n";
    if (tail != 0) {
        err << testPath << ": record " << whole + 1 << " is incomplete: " << tail << " of " << TestItemBytes
            << " bytes\n";
        status = 1;
    }
    return status;
}
