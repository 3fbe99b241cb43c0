// quillora-tool make: a CSV of items into a ".TST" file, all or nothing.
#include <filesystem>
#include <vector>

#include "commands.h"
#include "csv_reading.h"
#include "test_names.h"
#include "test_records.h"
#include "tool_files.h"

namespace {

// A record with no fields counts as blank too, since the loop then finds nothing to object to.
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
        // A name of the wrong form ends the check here, so one output name adds at most one
        // problem.
        return;
    }
    std::string twin = OtherCaseName(where.parent_path().string(), name);
    if (!twin.empty()) {
        problems.push_back(outputPath + ": " + (where.parent_path() / twin).string() +
                           " is there already, and the program does not tell the two names apart; "
                           "remove it or write to that name");
    }
}

}  // namespace

// Faults are gathered in one list so that a single run can tell them all, and the file is written
// only when that list stays empty. Only an unreadable CSV ends the run early, because nothing is
// left to check.
int MakeTest(const std::string& csvPath, const std::string& outputPath, std::ostream& out, std::ostream& err) {
    std::string target = outputPath.empty() ? DefaultTestPath(csvPath) : outputPath;
    std::string text, error;
    if (!ReadWholeFile(csvPath, text, error)) {
        err << csvPath << ": cannot read it: " << error << "\n";
        return 1;
    }
    std::vector<std::string> problems;
    CheckOutputName(target, problems);

    std::vector<CsvRecord> records;
    CsvFault fault;
    bool wholeCsv = ReadCsv(text, records, fault);
    std::vector<TestItem> items;
    bool firstRow = true;
    int rows = 0;
    for (const CsvRecord& record : records) {
        if (IsBlankRow(record)) continue;
        bool header = firstRow && IsTestCsvHeader(record.fields);
        // Cleared by the first row that is not blank, header or not. A header row further down is
        // therefore taken as an item and refused for its answer field.
        firstRow = false;
        if (header) continue;
        std::string where = csvPath + ":" + std::to_string(record.line) + ": ";
        // Counts faulty rows as well as sound ones. Testing for equality rather than for "greater"
        // reports the excess once, at the first row beyond the limit, while later rows are still
        // checked.
        if (++rows == MaxTestItems + 1)
            problems.push_back(where + "more than " + std::to_string(MaxTestItems) +
                               " items; the program asks at most " + std::to_string(MaxTestItems));
        // ItemFromRow reads its fields by index without checking how many there are, so a row of
        // another length must not reach it.
        if (record.fields.size() != 6) {
            size_t count = record.fields.size();
            std::string problem = where + std::to_string(count) + (count == 1 ? " field" : " fields") +
                                  " where 6 belong: question, choice1, choice2, choice3, choice4, answer";
            // Spreadsheets in some languages separate fields with semicolons.
            if (count == 1 && record.fields[0].find(';') != std::string::npos)
                problem += " (separated by commas, not semicolons)";
            problems.push_back(problem);
            continue;
        }
        // Collected separately for each row, because ItemFromRow knows neither the file nor the
        // line; both are put in front below.
        std::vector<std::string> rowProblems;
        TestItem item;
        if (ItemFromRow(record.fields, item, rowProblems)) items.push_back(item);
        for (const std::string& problem : rowProblems) problems.push_back(where + problem);
    }
    // Added after the loop, so the problems of the rows that were read come before the fault that
    // stopped the reading.
    if (!wholeCsv) problems.push_back(csvPath + ":" + std::to_string(fault.line) + ": " + fault.message);
    // A CSV with nothing but blank rows or a header ends up here. When the CSV itself is faulty,
    // that fault is the only thing told, as it may be why no row was seen.
    if (rows == 0 && wholeCsv) problems.push_back(csvPath + ": no items");

    if (!problems.empty()) {
        for (const std::string& problem : problems) err << problem << "\n";
        err << target << " not written: " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
            << "\n";
        return 1;
    }
    // Reached only without problems, so items holds one entry for each counted row, in the order
    // of the CSV.
    if (!WriteFileAtomically(target, TestFileBytes(items), error)) {
        err << target << ": cannot write it: " << error << "\n";
        return 1;
    }
    out << target << ": " << items.size() << (items.size() == 1 ? " item" : " items") << "\n";
    return 0;
}
