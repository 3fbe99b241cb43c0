// quillora-tool scores: the score log for the teacher, as a table or as CSV.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "records/records_commands.h"
#include "common/csv_writing.h"
#include "records/file_kinds.h"
#include "text/printable_text.h"
#include "records/record_stream.h"
#include "common/text_columns.h"
#include "records/score_records.h"
#include "posix/file_name_lookup.h"

namespace {

std::string WithoutLeadingBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// The log the program appends to: it looks the name up exactly first, then ignoring case, so a
// "quarb.scr" made by hand is the log when no "QUARB.SCR" is there.
std::string LogAsTheProgramFindsIt(const std::string& path) {
    if (strcasecmp(std::filesystem::path(path).filename().c_str(), ScoreLogName) != 0) return path;
    std::string found;
    return FindFileIgnoringCase(path.c_str(), found) == 0 ? found : path;
}

struct ColumnWidths {
    size_t student, test, kind, percentage;
};

const ScoreRow TableHeader{"Student", "Test", "Kind", "Percent"};

void Widen(ColumnWidths& widths, const ScoreRow& row) {
    widths.student = std::max(widths.student, TextWidth(row.student));
    widths.test = std::max(widths.test, TextWidth(row.test));
    widths.kind = std::max(widths.kind, TextWidth(row.kind));
    widths.percentage = std::max(widths.percentage, TextWidth(row.percentage));
}

void WriteTableRow(const ScoreRow& row, const ColumnWidths& widths, std::ostream& out) {
    std::string line = Padded(row.student, widths.student, false) + "  " + Padded(row.test, widths.test, false) +
                       "  " + Padded(row.kind, widths.kind, false) + "  " +
                       Padded(row.percentage, widths.percentage, true) + "\n";
    out.write(line.data(), std::streamsize(line.size()));
}

// What one pass over the log found: how many records are sound, and where it stopped.
struct LogPass {
    size_t soundRecords = 0;
    std::string problem;  // of the record after the sound ones; "" when none
};

// Reads the sound records from the start, at most `limit` of them, handing each row on.
template <typename EachRow>
LogPass ReadLog(RecordStream& log, size_t limit, EachRow eachRow) {
    LogPass pass;
    ScoreRecordLayout record;
    while (pass.soundRecords < limit && log.Next(&record)) {
        pass.problem = ScoreRecordProblem(record);
        if (!pass.problem.empty()) break;
        ++pass.soundRecords;
        eachRow(RowFromScore(record));
    }
    return pass;
}

// A record beyond its fields or an incomplete last one, said after the listing; the exit code.
int ReportLogEnd(const std::string& shownPath, const LogPass& pass, size_t tail, std::ostream& err) {
    size_t next = pass.soundRecords + 1;
    if (!pass.problem.empty()) {
        err << shownPath << ": record " << next << ": " << pass.problem << "; records from " << next
            << " on are not shown\n";
        return 1;
    }
    if (tail != 0) {
        err << shownPath << ": record " << next << " is incomplete: " << tail << " of " << ScoreRecordBytes
            << " bytes; the next result will be written over it\n";
        return 1;
    }
    return 0;
}

}  // namespace

std::string ScoreLogPath(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? (std::filesystem::path(path) / ScoreLogName).string() : path;
}

int ShowScores(const std::string& logPath, bool asCsv, std::ostream& out, std::ostream& err) {
    std::string path = LogAsTheProgramFindsIt(ScoreLogPath(logPath));
    std::string shownPath = Printable(path);
    if (LooksLikeTestFile(path) && !LooksLikeScoreLog(path)) {
        err << shownPath << ": a test file, not the score log; `quillora-tool show " << shownPath
            << "` shows its items\n";
        return 1;
    }
    RecordStream log(ScoreRecordBytes);
    std::string error;
    if (!log.Open(path, error)) {
        err << shownPath << ": cannot read it: " << error << "\n";
        if (error == std::strerror(ENOENT))
            err << shownPath << ": results are kept only once `quillora-tool new-log` has created the log\n";
        return 1;
    }
    // The log is read as it comes, one record at a time. The table needs its column widths
    // before its first row, so it reads the log twice, the second time no further than the first.
    LogPass pass;
    size_t tail = 0;
    std::string failure;
    if (asCsv) {
        out << CsvRow({"student", "test", "kind", "percentage"});
        pass = ReadLog(log, SIZE_MAX, [&](const ScoreRow& row) {
            out << CsvRow({SpreadsheetText(row.student), SpreadsheetText(row.test), SpreadsheetText(row.kind),
                           WithoutLeadingBlanks(row.percentage)});
        });
        tail = log.TailBytes();
        failure = log.Failure();
    } else {
        ColumnWidths widths{TextWidth(TableHeader.student), TextWidth(TableHeader.test), TextWidth(TableHeader.kind),
                            TextWidth(TableHeader.percentage)};
        pass = ReadLog(log, SIZE_MAX, [&](const ScoreRow& row) { Widen(widths, row); });
        tail = log.TailBytes();
        failure = log.Failure();
        WriteTableRow(TableHeader, widths, out);
        if (log.Rewind())
            ReadLog(log, pass.soundRecords, [&](const ScoreRow& row) { WriteTableRow(row, widths, out); });
        if (failure.empty()) failure = log.Failure();
    }
    if (!failure.empty()) {
        err << shownPath << ": cannot read it after record " << pass.soundRecords << ": " << failure << "\n";
        return 1;
    }
    return ReportLogEnd(shownPath, pass, tail, err);
}
