// quillora-tool scores: the score log for the teacher, as a table or as CSV.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "commands.h"
#include "csv_reading.h"
#include "file_kinds.h"
#include "score_records.h"
#include "shell/posix/file_name_lookup.h"
#include "tool_files.h"

namespace {

// Characters on screen: every code page 437 character is one, so count what is not a UTF-8
// continuation byte.
size_t Width(const std::string& utf8) {
    // The top two bits of a continuation byte are 10, so masking with 0xC0 leaves 0x80. "Zoë" is
    // four bytes, 5A 6F C3 AB; AB is skipped and the width is 3.
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// Text wider than the column comes back whole. The comparison comes first because the sizes are
// unsigned, and a negative difference would wrap to a huge count.
std::string Padded(const std::string& text, size_t width, bool right) {
    std::string blanks(width > Width(text) ? width - Width(text) : 0, ' ');
    return right ? blanks + text : text + blanks;
}

// Text of blanks alone gives "", tested apart because substr would throw for npos.
std::string WithoutLeadingBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// The log the program appends to: it looks the name up exactly first, then ignoring case, so a
// "quarb.scr" made by hand is the log when no "QUARB.SCR" is there.
std::string LogAsTheProgramFindsIt(const std::string& path) {
    // Only a path whose last part is the log's name, in whatever case, is looked up; another name
    // is taken as given.
    if (strcasecmp(std::filesystem::path(path).filename().c_str(), ScoreLogName) != 0) return path;
    std::string found;
    // When the lookup fails the path goes on unchanged, so that reading it reports the reason.
    return FindFileIgnoringCase(path.c_str(), found) == 0 ? found : path;
}

// Goes over the rows twice: the widths must be known from the header and every row before the
// first line is written.
void WriteTable(const std::vector<ScoreRow>& rows, std::ostream& out) {
    ScoreRow header{"Student", "Test", "Kind", "Percent"};
    size_t widths[3] = {Width(header.student), Width(header.test), Width(header.kind)};
    size_t percentWidth = Width(header.percentage);
    for (const ScoreRow& row : rows) {
        widths[0] = std::max(widths[0], Width(row.student));
        widths[1] = std::max(widths[1], Width(row.test));
        widths[2] = std::max(widths[2], Width(row.kind));
        percentWidth = std::max(percentWidth, Width(row.percentage));
    }
    auto line = [&](const ScoreRow& row) {
        out << Padded(row.student, widths[0], false) << "  " << Padded(row.test, widths[1], false) << "  "
            << Padded(row.kind, widths[2], false) << "  " << Padded(row.percentage, percentWidth, true) << "\n";
    };
    line(header);
    for (const ScoreRow& row : rows) line(row);
}

}  // namespace

std::string ScoreLogPath(const std::string& path) {
    // With the error code passed in, a path that cannot be examined does not throw; it counts as
    // no directory and is returned as it is.
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? (std::filesystem::path(path) / ScoreLogName).string() : path;
}

int ShowScores(const std::string& logPath, bool asCsv, std::ostream& out, std::ostream& err) {
    // The directory is resolved first, so that the log's name added to it also gets the case-blind
    // lookup.
    std::string path = LogAsTheProgramFindsIt(ScoreLogPath(logPath));
    if (LooksLikeTestFile(path) && !LooksLikeScoreLog(path)) {
        err << path << ": a test file, not the score log; `quillora-tool show " << path << "` shows its items\n";
        return 1;
    }
    std::string bytes, error;
    if (!ReadWholeFile(path, bytes, error)) {
        err << path << ": cannot read it: " << error << "\n";
        // ReadWholeFile hands back only text, so a missing file is recognised by comparing with
        // the system's message for ENOENT.
        if (error == std::strerror(ENOENT))
            err << path << ": results are kept only once `quillora-tool new-log` has created the log\n";
        return 1;
    }
    // Three records and 5 bytes more give whole 3 and tail 5, and the tail is then reported as
    // record 4.
    size_t whole = bytes.size() / ScoreRecordBytes;
    size_t tail = bytes.size() % ScoreRecordBytes;
    std::vector<ScoreRow> rows;
    std::string problem;
    size_t problemRecord = 0;
    // Stops at the first bad record but keeps the rows before it, which are still printed below.
    for (size_t i = 0; i < whole; ++i) {
        ScoreRecordLayout record;
        std::memcpy(&record, bytes.data() + i * ScoreRecordBytes, ScoreRecordBytes);
        problem = ScoreRecordProblem(record);
        if (!problem.empty()) {
            problemRecord = i + 1;
            break;
        }
        rows.push_back(RowFromScore(record));
    }
    if (asCsv) {
        out << CsvRow({"student", "test", "kind", "percentage"});
        for (const ScoreRow& row : rows)
            out << CsvRow({row.student, row.test, row.kind, WithoutLeadingBlanks(row.percentage)});
    } else {
        WriteTable(rows, out);
    }
    // Complaints go to err after the rows, so out holds nothing but the table or CSV. A bad record
    // returns here, so an incomplete tail is then not mentioned.
    if (!problem.empty()) {
        err << path << ": record " << problemRecord << ": " << problem << "; records from " << problemRecord
            << " on are not shown\n";
        return 1;
    }
    if (tail != 0) {
        err << path << ": record " << whole + 1 << " is incomplete: " << tail << " of " << ScoreRecordBytes
            << " bytes; the next result will be written over it\n";
        return 1;
    }
    return 0;
}
