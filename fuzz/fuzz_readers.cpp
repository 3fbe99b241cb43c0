// The readers of quillora-tool on any bytes: scores (as a table and as CSV) on a score log and
// show on a test file. Checked besides the sanitizers: the listings and messages hold no control
// character (show keeps tabs and line breaks inside its quoted CSV fields), and the table and
// the CSV end alike and list the same number of records.
// Input: the file's bytes.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "commands.h"
#include "fuzz_support.h"

namespace {

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) FuzzCheckFailed("cannot write the scratch file");
}

size_t Lines(const std::string& text) {
    size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDirectory("quillora-fuzz-readers-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile("QUARB.SCR", bytes);
    WriteFile("FUZZ.TST", bytes);

    std::ostringstream table, tableErr, csv, csvErr;
    int tableStatus = ShowScores("QUARB.SCR", false, table, tableErr);
    int csvStatus = ShowScores("QUARB.SCR", true, csv, csvErr);
    if (tableStatus != csvStatus || tableErr.str() != csvErr.str())
        FuzzCheckFailed("table and CSV differ in their ends");
    if (HoldsControl(table.str() + tableErr.str() + csvErr.str(), "\n") || HoldsControl(csv.str(), "\n"))
        FuzzCheckFailed("scores wrote a control character", table.str() + csv.str());
    // Every record is one line in both: the log's texts come out as glyphs, line breaks included.
    if (Lines(table.str()) != Lines(csv.str())) FuzzCheckFailed("table and CSV list different counts");

    std::ostringstream shown, showErr;
    ShowTest("FUZZ.TST", shown, showErr);
    if (HoldsControl(shown.str(), "\t\r\n") || HoldsControl(showErr.str(), "\n"))
        FuzzCheckFailed("show wrote a control character", shown.str() + showErr.str());
    return 0;
}
