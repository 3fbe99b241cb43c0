// quillora-tool show: a ".TST" file back as the CSV that makes it.
#include "records/records_commands.h"
#include "common/csv_writing.h"
#include "records/file_kinds.h"
#include "text/printable_text.h"
#include "records/record_stream.h"
#include "records/test_records.h"

// Rows are written as they are read, so a fault further on leaves the rows before it in `out`; the
// exit code of 1 tells that the listing is not whole.
int ShowTest(const std::string& testPath, std::ostream& out, std::ostream& err) {
    std::string shownPath = Printable(testPath);
    // Refused only when nothing speaks for a test file: score records under a name ending in .TST
    // still go on to the reading below.
    if (LooksLikeScoreLog(testPath) && !LooksLikeTestFile(testPath)) {
        err << shownPath << ": the score log, not a test file; `quillora-tool scores " << shownPath
            << "` lists its results\n";
        return 1;
    }
    RecordStream test(TestItemBytes);
    std::string error;
    if (!test.Open(testPath, error)) {
        err << shownPath << ": cannot read it: " << error << "\n";
        return 1;
    }
    // One record at a time, as it comes: a file of any size is shown with the memory of one.
    out << CsvRow(TestCsvHeader);
    size_t whole = 0;
    TestItem item;
    while (test.Next(&item)) {
        // Counted before the check, so the number in the message is that of the faulty record,
        // starting from 1.
        ++whole;
        std::string problem = RecordProblem(item);
        if (!problem.empty()) {
            err << shownPath << ": record " << whole << ": " << problem << "; records from " << whole
                << " on are not shown\n";
            return 1;
        }
        out << CsvRow(RowFromItem(item));
    }
    // Next returns false for a failed read as well as at the end, so the failure is asked for
    // before anything is said about the file's length.
    if (!test.Failure().empty()) {
        err << shownPath << ": cannot read it after record " << whole << ": " << test.Failure() << "\n";
        return 1;
    }
    // Only a note: every record has been shown, and the exit code does not change.
    if (whole > size_t(MaxTestItems))
        err << shownPath << ": note: " << whole << " records; the program asks only the first " << MaxTestItems
            << "\n";
    // A file of 400 bytes gives two whole records, 362 bytes, and then "record 3 is incomplete: 38
    // of 181 bytes".
    if (test.TailBytes() != 0) {
        err << shownPath << ": record " << whole + 1 << " is incomplete: " << test.TailBytes() << " of "
            << TestItemBytes << " bytes\n";
        return 1;
    }
    return 0;
}
