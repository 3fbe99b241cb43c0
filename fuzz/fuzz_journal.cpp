// The results journal's reader and the report over it, on any bytes as QUARB.CSV. Checked
// besides the sanitizers: every run handed on is whole (counts in range, one answer and one key
// digit per item asked, a percentage from 0 to 100, one of the table's ratings), every damaged line
// is said with its line, and neither the text report nor its messages hold a control character.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "commands.h"
#include "formats/rating_table.h"
#include "fuzz_support.h"
#include "report/journal_reading.h"

namespace {

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) FuzzCheckFailed("cannot write the scratch file");
}

void CheckRun(const JournalRun& run) {
    if (run.line < 1) FuzzCheckFailed("a run without its line");
    if (run.asked < 0 || run.asked > MaxTestItems || run.right < 0 || run.right > run.asked)
        FuzzCheckFailed("a run's counts out of range");
    if (run.answers.size() != size_t(run.asked) || run.key.size() != size_t(run.asked))
        FuzzCheckFailed("a run's answers or key not one digit per item");
    if (!(run.percent >= 0 && run.percent <= 100)) FuzzCheckFailed("a run's percentage out of range");
    bool knownRating = false;
    for (const RatingRow& rating : RatingTable) knownRating = knownRating || run.rating == rating.words;
    if (!knownRating) FuzzCheckFailed("a run with an unknown rating", run.rating);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDirectory("quillora-fuzz-journal-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(JournalName, bytes);
    std::string error;
    auto onDamage = [](int line, const std::string& problem) {
        if (line < 1 || problem.empty()) FuzzCheckFailed("a damaged line said without its line or problem");
    };
    if (!ReadJournal(JournalName, CheckRun, onDamage, error)) FuzzCheckFailed("the journal could not be read", error);

    ReportOptions options;
    std::ostringstream text, textErr;
    MakeReport(options, text, textErr);
    if (HoldsControl(text.str(), "\n") || HoldsControl(textErr.str(), "\n"))
        FuzzCheckFailed("the report passed on a control character", text.str() + textErr.str());
    options.output = ReportOutput::Csv;
    std::ostringstream csv, csvErr;
    MakeReport(options, csv, csvErr);
    if (HoldsControl(csvErr.str(), "\n")) FuzzCheckFailed("the report's messages passed on a control character");
    return 0;
}
