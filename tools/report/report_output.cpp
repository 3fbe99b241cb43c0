// The one switch over the report's outputs, and the names of the CSV's tables.
#include "report/report_output.h"

namespace {

// Lookup and listing both read this array, so a new row reaches both, and its order is the order
// shown to the user.
constexpr struct {
    const char* name;
    ReportTable table;
} TableNames[] = {{"runs", ReportTable::Runs},   {"tests", ReportTable::Tests},     {"students", ReportTable::Students},
                  {"items", ReportTable::Items}, {"choices", ReportTable::Choices}, {"weeks", ReportTable::Weeks}};

}  // namespace

// Names must match exactly, case included; on false, `table` keeps its former value.
bool ReportTableNamed(const std::string& name, ReportTable& table) {
    for (const auto& entry : TableNames)
        if (name == entry.name) {
            table = entry.table;
            return true;
        }
    return false;
}

std::string ReportTableNames() {
    std::string names;
    for (const auto& entry : TableNames) names += (names.empty() ? "" : " | ") + std::string(entry.name);
    return names;
}

std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOutputChoice& choice, std::ostream& out) {
    switch (choice.output) {
    case ReportOutput::Csv: return MakeCsvReportWriter(choice.table, choice.style, out);
    case ReportOutput::Html: return MakeHtmlReportWriter(choice.htmlPath, out);
    // Leaves the switch for the return below it, so every path returns a writer.
    case ReportOutput::Text: break;
    }
    return MakeTextReportWriter(out);
}
