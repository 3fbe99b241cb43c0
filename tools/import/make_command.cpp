// quillora-tool make: a CSV of items into a ".TST" file, all or nothing.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "import/make_command.h"
#include "import/csv_reading.h"
#include "common/printable_text.h"
#include "import/spreadsheet_text.h"
#include "records/test_names.h"
#include "records/test_records.h"
#include "common/tool_files.h"

namespace {

// The header's columns as a sentence lists them: "question, choice1, ..., answer".
std::string ColumnList() {
    std::string list;
    for (const std::string& name : TestCsvHeader) list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool IsBlankRow(const CsvRecord& record) {
    for (const std::string& field : record.fields) {
        if (field.find_first_not_of(" \t") != std::string::npos) return false;
    }
    return true;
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
std::string CellControlProblem(const CsvRecord& record, const std::string& csvPath) {
    int line = record.line;
    for (size_t column = 0; column < record.fields.size(); ++column) {
        const std::string& field = record.fields[column];
        for (size_t i = 0; i < field.size(); ++i) {
            auto byte = uint8_t(field[i]);
            bool c1 = byte == 0xC2 && i + 1 < field.size() && uint8_t(field[i + 1]) >= 0x80 &&
                      uint8_t(field[i + 1]) <= 0x9F;
            if (byte >= 0x20 && byte != 0x7F && !c1) continue;
            bool lineBreak = byte == '\n' || byte == '\r';
            std::string where = csvPath + ":" + std::to_string(line) + ": column " + std::to_string(column + 1) +
                                (column < TestCsvHeader.size() ? " (" + TestCsvHeader[column] + ")" : "") + ": ";
            if (lineBreak)
                return where + "a line break inside the cell; the program shows each text on one line, "
                               "so write it on one line";
            if (byte == '\t') return where + "a tab inside the cell; the program would show it as a symbol";
            char code[48];
            std::snprintf(code, sizeof code, "the control code U+%04X inside the cell",
                          c1 ? unsigned(uint8_t(field[i + 1])) : unsigned(byte));
            return where + code + "; remove it";
        }
        for (char c : field) {
            if (c == '\n') ++line;
        }
    }
    return "";
}

const char* DelimiterName(char delimiter) {
    return delimiter == ';' ? "semicolons" : delimiter == '\t' ? "tabs" : "commas";
}

}  // namespace

int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err,
             char delimiter) {
    std::string target = outputPath.empty() ? DefaultTestPath(csvPath) : outputPath;
    std::string bytes, text, encoding, error;
    if (!ReadWholeFile(csvPath, bytes, error)) {
        err << Printable(csvPath) << ": cannot read it: " << error << "\n";
        return 1;
    }
    if (!SpreadsheetTextToUtf8(bytes, text, encoding, error)) {
        err << Printable(csvPath + ": " + error) << "\n" << Printable(target) << " not written\n";
        return 1;
    }
    if (delimiter == 0) delimiter = FindCsvDelimiter(text, TestCsvHeader.size(), IsTestCsvHeader);
    std::vector<std::string> problems;
    CheckOutputName(target, problems);

    std::vector<CsvRecord> records;
    CsvFault fault;
    bool wholeCsv = ReadCsv(text, records, fault, delimiter);
    std::vector<TestItem> items;
    bool firstRow = true;
    int rows = 0;
    for (CsvRecord& record : records) {
        DropTrailingEmptyFields(record, TestCsvHeader.size());
        if (IsBlankRow(record)) continue;
        bool header = firstRow && IsTestCsvHeader(record.fields);
        firstRow = false;
        if (header) continue;
        std::string where = csvPath + ":" + std::to_string(record.line) + ": ";
        if (++rows == MaxTestItems + 1)
            problems.push_back(where + "more than " + std::to_string(MaxTestItems) +
                               " items; the program asks at most " + std::to_string(MaxTestItems));
        if (record.fields.size() != TestCsvHeader.size()) {
            size_t count = record.fields.size();
            std::string problem = where + std::to_string(count) + (count == 1 ? " field" : " fields") + " where " +
                                  std::to_string(TestCsvHeader.size()) + " belong: " + ColumnList();
            // Spreadsheets in some languages separate fields with semicolons.
            if (count == 1 && delimiter != ';' && record.fields[0].find(';') != std::string::npos)
                problem += std::string(" (read as separated by ") + DelimiterName(delimiter) + ", not semicolons)";
            problems.push_back(problem);
            continue;
        }
        std::string control = CellControlProblem(record, csvPath);
        if (!control.empty()) {
            problems.push_back(control);
            continue;
        }
        std::vector<std::string> rowProblems;
        TestItem item;
        if (ItemFromRow(record.fields, item, rowProblems)) items.push_back(item);
        for (const std::string& problem : rowProblems) problems.push_back(where + problem);
    }
    if (!wholeCsv) problems.push_back(csvPath + ":" + std::to_string(fault.line) + ": " + fault.message);
    if (rows == 0 && wholeCsv) problems.push_back(csvPath + ": no items");

    if (!problems.empty()) {
        // A field or a file name may hold anything; the teacher's terminal gets no control from it.
        for (const std::string& problem : problems) err << Printable(problem) << "\n";
        err << Printable(target) << " not written: " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems")
            << "\n";
        return 1;
    }
    if (!WriteFileAtomically(target, TestFileBytes(items), error)) {
        err << Printable(target) << ": cannot write it: " << error << "\n";
        return 1;
    }
    out << Printable(target) << ": " << items.size() << (items.size() == 1 ? " item" : " items");
    // What a spreadsheet saved unless told otherwise is worth a word: the teacher learns how
    // the file was read, and an é read wrongly would show here first.
    if (encoding != "UTF-8" || delimiter != ',')
        out << " (read as " << encoding << ", separated by " << DelimiterName(delimiter) << ")";
    out << "\n";
    return 0;
}
