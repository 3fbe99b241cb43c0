#include "import/csv_delimiter.h"

#include <memory>

#include "import/row_tally.h"
#include "formats/test_item.h"

namespace {

constexpr char Candidates[] = {',', ';', '\t'};
constexpr int CandidateCount = 3;
// Rows looked at for each delimiter: a test holds at most MaxTestItems items and a header.
constexpr int RowsLooked = MaxTestItems + 2;

// One delimiter's reading of the text: the line of its first row that splits, if any yet.
struct Candidate {
    std::unique_ptr<RowTallier> tallier;
    std::unique_ptr<CsvStream> stream;
    int splitLine = 0;
    int rows = 0;
    bool done = false;  // found, faulted, or past RowsLooked rows
};

}  // namespace

TextReading FindCsvDelimiter(int fd, SpreadsheetEncoding encoding, size_t fieldCount, char& delimiter,
                             std::string& error) {
    Candidate candidates[CandidateCount];
    for (int i = 0; i < CandidateCount; ++i) {
        Candidate& candidate = candidates[i];
        candidate.tallier = std::make_unique<RowTallier>([&candidate, fieldCount](const RowTally& row) {
            bool splits = row.CountWithoutTrailingEmpty(fieldCount) == fieldCount;
            if (splits) candidate.splitLine = row.line;
            if (!row.blank) ++candidate.rows;
            return !splits && candidate.rows < RowsLooked;
        });
        candidate.stream = std::make_unique<CsvStream>(Candidates[i], *candidate.tallier);
    }
    // The chosen one so far: the earliest line, the earlier candidate on the same line.
    auto best = [&]() -> int {
        int chosen = -1;
        for (int i = 0; i < CandidateCount; ++i) {
            int line = candidates[i].splitLine;
            if (line != 0 && (chosen < 0 || line < candidates[chosen].splitLine)) chosen = i;
        }
        return chosen;
    };
    // Known once no candidate still reading could split a line before it (or the same line, for
    // one that comes first).
    auto known = [&]() {
        int chosen = best();
        for (int i = 0; i < CandidateCount; ++i) {
            const Candidate& candidate = candidates[i];
            if (candidate.done) continue;
            if (chosen < 0) return false;
            int next = candidate.stream->OpenRecordLine() != 0 ? candidate.stream->OpenRecordLine()
                                                                : candidate.stream->Line();
            int bestLine = candidates[chosen].splitLine;
            if (next < bestLine || (next == bestLine && i < chosen)) return false;
        }
        return true;
    };
    TextReading reading = ReadSpreadsheetText(
        fd, encoding,
        [&](const char* text, size_t count) {
            for (Candidate& candidate : candidates)
                if (!candidate.done && !candidate.stream->Feed(text, count)) candidate.done = true;
            return !known();
        },
        error);
    if (reading == TextReading::Whole) {
        for (Candidate& candidate : candidates)
            if (!candidate.done) candidate.stream->Finish();
    }
    if (reading == TextReading::Whole || reading == TextReading::Stopped) {
        int chosen = best();
        delimiter = chosen < 0 ? ',' : Candidates[chosen];
    }
    return reading;
}
