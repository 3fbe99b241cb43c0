// quillora-tool make: a CSV of items into a ".TST" file, all or nothing. The CSV is read as a
// stream, a row at a time and each row in a few KiB however long, and refused at its first fault.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "import/make_command.h"
#include "text/printable_text.h"
#include "common/tool_files.h"
#include "import/csv_delimiter.h"
#include "import/csv_stream.h"
#include "import/row_tally.h"
#include "import/spreadsheet_text.h"
#include "records/test_names.h"
#include "records/test_records.h"
#include "text/utf8.h"

namespace {

// The fields of an item's row: the question, the choices, the answer.
constexpr size_t ItemFields = 1 + ChoiceCount + 1;

// The header's columns as a sentence lists them: "question, choice1, ..., answer".
std::string ColumnList() {
    std::string list;
    for (const std::string& name : TestCsvHeader) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Checks the name the program would have to open; adds a problem for each fault.
void CheckOutputName(const std::string& outputPath, std::vector<std::string>& problems) {
    std::filesystem::path where(outputPath);
    std::string name = where.filename().string();
    if (!IsProgramTestName(name)) {
        problems.push_back(outputPath +
                           ": the program can open only a name of 1 to 8 letters and digits followed by .TST; "
                           "name another with -o");
        return;
    }
    std::string twin = OtherCaseName(where.parent_path().string(), name);
    if (!twin.empty()) {
        problems.push_back(outputPath + ": " + (where.parent_path() / twin).string() +
                           " is there already, and the program does not tell the two names apart; "
                           "remove it or write to that name");
    }
}

// The first character in a cell that the student's screen cannot show as the teacher meant:
// a line break or a tab (drawn as a symbol, not as a break), NUL and the other C0 and C1
// control codes. Names it and where it lies, or returns "".
std::string CellControlProblem(const RowTally& row, const std::string& csvPath) {
    int line = row.line;
    for (size_t column = 0; column < ItemFields; ++column) {
        const FieldTally& field = row.fields[column];
        if (field.control >= 0) {
            std::string where = csvPath + ":" + std::to_string(line) + ": column " + std::to_string(column + 1) +
                                " (" + TestCsvHeader[column] + "): ";
            if (field.control == '\n' || field.control == '\r')
                return where + "a line break inside the cell; the program shows each text on one line, "
                               "so write it on one line";
            if (field.control == '\t') return where + "a tab inside the cell; the program would show it as a symbol";
            char code[48];
            std::snprintf(code, sizeof code, "the control code U+%04X inside the cell", unsigned(field.control));
            return where + code + "; remove it";
        }
        line += field.lineFeeds;
    }
    return "";
}

// ItemFromRow on the row's six fields. A field too long to have been kept whole is too long for
// any test; it is put into words by its tally, each field then on its own beside sound ones, so
// that the problems come as ItemFromRow gives them, field by field.
bool ItemFromTallies(const RowTally& row, TestItem& item, std::vector<std::string>& problems) {
    std::vector<std::string> kept = row.KeptTexts();
    kept.resize(ItemFields);
    if (row.Whole(ItemFields)) return ItemFromRow(kept, item, problems);
    std::vector<std::string> sound(ItemFields, "x");
    sound.back() = "1";
    for (size_t j = 0; j < ItemFields; ++j) {
        const FieldTally& field = row.fields[j];
        std::vector<std::string> fields = sound;
        if (field.Whole()) {
            fields[j] = field.kept;
        } else if (j + 1 == ItemFields) {
            fields[j] = field.kept + "...";  // an answer of a thousand bytes is quoted no further
        } else if (!field.missing.empty()) {
            // The characters code page 437 lacks say the same as the whole field would.
            fields[j].clear();
            for (char32_t character : field.missing) {
                char bytes[4];
                fields[j].append(bytes, size_t(EncodeUtf8(character, bytes)));
            }
        } else {
            problems.push_back(TooManyCharacters(int(j), field.characters));
            continue;
        }
        TestItem ignored;
        ItemFromRow(fields, ignored, problems);
    }
    return false;
}

const char* DelimiterName(char delimiter) {
    return delimiter == ';' ? "semicolons" : delimiter == '\t' ? "tabs" : "commas";
}

// What one reading of the rows found: the items so far, and the problem that stopped it.
struct RowsRead {
    std::vector<TestItem> items;
    std::vector<std::string> problems;
    int rows = 0;
    bool firstRow = true;
    bool csvWhole = true;  // no quote out of place, no quoted field left open
};

// Takes one row into the items; false, with its problems, for the first row that is refused.
bool TakeRow(const RowTally& row, const std::string& csvPath, char delimiter, RowsRead& read) {
    if (row.blank) return true;
    size_t count = row.CountWithoutTrailingEmpty(ItemFields);
    std::vector<std::string> kept = row.KeptTexts();
    kept.resize(std::min(kept.size(), ItemFields));
    bool header = read.firstRow && count == ItemFields && row.Whole(ItemFields) && IsTestCsvHeader(kept);
    read.firstRow = false;
    if (header) return true;
    std::string where = csvPath + ":" + std::to_string(row.line) + ": ";
    if (++read.rows == MaxTestItems + 1) {
        read.problems.push_back(where + "more than " + std::to_string(MaxTestItems) +
                                " items; the program asks at most " + std::to_string(MaxTestItems));
        return false;
    }
    if (count != ItemFields) {
        std::string problem = where + std::to_string(count) + (count == 1 ? " field" : " fields") + " where " +
                              std::to_string(ItemFields) + " belong: " + ColumnList();
        // Spreadsheets in some languages separate fields with semicolons.
        if (count == 1 && delimiter != ';' && row.fields[0].semicolon)
            problem += std::string(" (read as separated by ") + DelimiterName(delimiter) + ", not semicolons)";
        read.problems.push_back(problem);
        return false;
    }
    std::string control = CellControlProblem(row, csvPath);
    if (!control.empty()) {
        read.problems.push_back(control);
        return false;
    }
    std::vector<std::string> rowProblems;
    TestItem item;
    if (!ItemFromTallies(row, item, rowProblems)) {
        for (const std::string& problem : rowProblems) read.problems.push_back(where + problem);
        return false;
    }
    read.items.push_back(item);
    return true;
}

// Reads the rows of the open file in the encoding and with the delimiter, up to the first that
// is refused or the first fault of the CSV itself.
TextReading ReadRows(int fd, SpreadsheetEncoding encoding, char delimiter, const std::string& csvPath,
                     RowsRead& read, std::string& error) {
    RowTallier tallier([&](const RowTally& row) { return TakeRow(row, csvPath, delimiter, read); });
    CsvStream stream(delimiter, tallier);
    TextReading reading = ReadSpreadsheetText(
        fd, encoding, [&stream](const char* text, size_t count) { return stream.Feed(text, count); }, error);
    if (reading == TextReading::Whole) stream.Finish();
    const CsvFault& fault = stream.Fault();
    if (fault.line != 0 && reading != TextReading::NotUtf8) {
        read.csvWhole = false;
        read.problems.push_back(csvPath + ":" + std::to_string(fault.line) + ": " + fault.message);
    }
    return reading;
}

}  // namespace

int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err,
             char delimiter, const std::string& encodingNamed) {
    std::string target = outputPath.empty() ? DefaultTestPath(csvPath) : outputPath;
    struct stat status {};
    std::string error;
    int fd = OpenRegularForReading(csvPath, true, status, error);
    if (fd < 0) {
        err << Printable(csvPath) << ": cannot read it: " << error << "\n";
        return 1;
    }
    char mark[3];
    ssize_t marked = pread(fd, mark, sizeof mark, 0);
    std::string firstBytes(mark, size_t(std::max<ssize_t>(marked, 0)));
    SpreadsheetEncoding encoding = EncodingFromMark(firstBytes);
    if (!encodingNamed.empty()) SpreadsheetEncodingNamed(encodingNamed, firstBytes, encoding);

    // A file without a mark is read as UTF-8 until a byte says it is not; it is then read again,
    // from its start, as Windows-1252 or code page 437, whichever gives more letters: a guess,
    // which make names with the option that chooses the other.
    bool guessed = false;
    RowsRead read;
    char used = delimiter;
    TextReading reading = TextReading::Whole;
    for (;;) {
        used = delimiter;
        if (used == 0) reading = FindCsvDelimiter(fd, encoding, ItemFields, used, error);
        if (used != 0) {
            read = RowsRead{};
            reading = ReadRows(fd, encoding, used, csvPath, read, error);
        }
        if (reading != TextReading::NotUtf8) break;
        encoding = EightBitEncodingOf(fd);
        guessed = true;
    }
    close(fd);
    if (reading == TextReading::Failed) {
        err << Printable(csvPath + ": " + error) << "\n" << Printable(target) << " not written\n";
        return 1;
    }

    std::vector<std::string> problems;
    CheckOutputName(target, problems);
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    if (read.rows == 0 && read.csvWhole) problems.push_back(csvPath + ": no items");

    if (!problems.empty()) {
        // A field or a file name may hold anything; the teacher's terminal gets no control from it.
        for (const std::string& problem : problems) err << Printable(problem) << "\n";
        err << Printable(target) << " not written: " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    std::vector<TestItem>& items = read.items;
    if (!WriteFileAtomically(target, TestFileBytes(items), error)) {
        err << Printable(target) << ": cannot write it: " << error << "\n";
        return 1;
    }
    out << Printable(target) << ": " << items.size() << (items.size() == 1 ? " item" : " items");
    // What a spreadsheet saved unless told otherwise is worth a word: the teacher learns how
    // the file was read, and an é read wrongly would show here first.
    bool utf8 = encoding == SpreadsheetEncoding::Utf8 || encoding == SpreadsheetEncoding::Utf8WithMark ||
                encoding == SpreadsheetEncoding::Utf8Named;
    if (!utf8 || used != ',') {
        out << " (read as " << EncodingName(encoding);
        if (guessed)
            out << (encoding == SpreadsheetEncoding::Cp437 ? ", a guess over Windows-1252 (--encoding windows-1252)"
                                                           : ", a guess over code page 437 (--encoding cp437)");
        out << ", separated by " << DelimiterName(used) << ")";
    }
    out << "\n";
    return 0;
}
