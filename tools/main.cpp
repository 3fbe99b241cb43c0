// quillora-tool: the teacher's side of the vocabulary tests. Subcommands turn a spreadsheet's
// CSV into a ".TST" file and back, show the score log, create an empty one with its journal,
// set up a class directory, check that one is ready, and report on the results journal.
// Exit codes: 0 done, 1 a problem with a file or its contents, 2 a usage error.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "class/class_code_page.h"
#include "commands.h"
#include "import/spreadsheet_text.h"
#include "report/journal_reading.h"
#include "text/printable_text.h"
#include "formats/score_record.h"
#include "text/code_page.h"

// The help's words for the files and a test's columns; a change there must change them too.
static_assert(std::string_view(ScoreLogName) == "QUARB.SCR" && std::string_view(JournalName) == "QUARB.CSV",
              "the help names the score log and the journal");
static_assert(ChoiceCount == 4, "the help of make lists choice1 to choice4");

namespace {

// The delimiter a command line names: "," ";" or "tab" (a tab itself too).
char DelimiterNamed(const std::string& name) {
    if (name == "," || name == ";") return name[0];
    if (name == "tab" || name == "\t" || name == "\\t") return '\t';
    throw CLI::ValidationError("--delimiter", "a delimiter is , ; or tab");
}

std::int64_t DayNamed(const std::string& option, const std::string& date) {
    std::int64_t day = 0;
    if (!DayOfDate(date, day)) throw CLI::ValidationError(option, "a date is written YYYY-MM-DD, e.g. 2026-12-21");
    return day;
}

// A --codepage must name one of the listed pages.
const CLI::Validator ListedCodePage(
    [](std::string& text) {
        int number = 0;
        if (!ParseCodePageText(text.data(), int(text.size()), number) || FindCodePage(number) == nullptr)
            return std::string("a code page is one of ") + ListedCodePageText;
        return std::string();
    },
    "PAGE");

// The directory a file lies in, the class directory whose code page its texts are in.
std::string DirectoryOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// A first word that is no option and names no subcommand: CLI11 alone would only say that a
// subcommand is required, without naming the word it did not know.
bool UnknownCommand(CLI::App& app, const std::string& word) {
    if (word.empty() || word[0] == '-') return false;
    for (const CLI::App* subcommand : app.get_subcommands([](CLI::App*) { return true; })) {
        if (subcommand->check_name(word)) return false;
    }
    return true;
}

// False, with a message, when standard output could not take what was written to it (closed,
// or a full disk): a teacher must not take a cut-off listing for the whole one.
bool OutputWritten() {
    std::cout.flush();
    if (std::cout) return true;
    std::cerr << "quillora-tool: cannot write the output\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The tool writes through the streams alone; unsynchronised, a listing of millions of rows
    // is not held up by a stdio call for every piece of every row.
    std::ios::sync_with_stdio(false);
    CLI::App app{"The teacher's tool for the vocabulary tests: makes .TST test files from CSV, "
                 "shows them back, shows the score log QUARB.SCR and reports on the results journal QUARB.CSV.",
                 "quillora-tool"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "quillora-tool " QUILLORA_VERSION, "Show the version and exit");
    app.footer("More in \"man quillora-tool\".");

    std::string csvPath, outputPath;
    CLI::App* make = app.add_subcommand("make", "Turn a CSV (question,choice1,choice2,choice3,choice4,answer) "
                                                "into a test file; nothing is written unless every row is sound.");
    make->add_option("csv", csvPath,
                     "The CSV file as a spreadsheet saves it: UTF-8, UTF-16 or Windows-1252; commas, semicolons or tabs")->required();
    make->add_option("-o,--output", outputPath,
                     "The test file to write: 1 to 8 letters and digits followed by .TST "
                     "(default: the CSV's name upper-cased, with .TST, beside it)");

    std::string makeDelimiter, makeEncoding;
    make->add_option("--delimiter", makeDelimiter,
                     "The CSV's delimiter: , ; or tab (default: found from the header or the first row)");
    make->add_option("--encoding", makeEncoding,
                     "The CSV's encoding: utf-8, utf-16, windows-1252 or cp437 (default: found from its bytes)")
        ->check([](const std::string& name) {
            return SpreadsheetEncodingNamed(name) ? "" : "an encoding is utf-8, utf-16, windows-1252 or cp437";
        });
    // The code page the texts are read and written in: the class's unless named.
    int codePage = 0;
    const char* codePageHelp = "The code page of the test's texts, for a file outside a class directory "
                               "(default: the class directory's, from its QUARB.CP, else 437)";
    make->add_option("--codepage", codePage, codePageHelp)->check(ListedCodePage);

    std::string testPath;
    CLI::App* show = app.add_subcommand("show", "Write a test file back as CSV, with its header row.");
    show->add_option("test", testPath, "The .TST file")->required();
    show->add_option("--codepage", codePage, codePageHelp)->check(ListedCodePage);

    std::string logPath = "QUARB.SCR";
    bool asCsv = false;
    CLI::App* scores = app.add_subcommand("scores", "Show the score log: student, test, kind and percentage.");
    scores->add_option("log", logPath, "The score log, or the directory that holds it (default: QUARB.SCR)");
    scores->add_flag("--csv", asCsv, "Write CSV instead of an aligned table");
    scores->add_option("--codepage", codePage, codePageHelp)->check(ListedCodePage);

    std::string newLogPath = "QUARB.SCR";
    CLI::App* newLog = app.add_subcommand("new-log", "Create an empty score log, which turns score logging on; "
                                                     "an existing log is never replaced.");
    newLog->add_option("log", newLogPath, "The score log to create, or its directory (default: QUARB.SCR)");
    bool noJournal = false;
    newLog->add_flag("--no-journal", noJournal, "Do not create the results journal QUARB.CSV beside it");

    std::string classDirectory, className;
    CLI::App* newClass = app.add_subcommand("new-class", "Set up a class directory: setgid, sticky, group-writable (3775), "
                                                         "with an empty score log and journal the group may append to.");
    newClass->add_option("directory", classDirectory, "The class directory, made if missing")->required();
    newClass->add_option("--group", className, "The class's group (default: the directory's own)");
    newClass->add_option("--codepage", codePage,
                         std::string("The class's code page, kept in QUARB.CP: ") + ListedCodePageText +
                             " (default: none written, which is 437)")
        ->check(ListedCodePage);

    std::string codePageDirectory;
    int newCodePage = 0;
    CLI::App* codePageCommand = app.add_subcommand(
        "codepage", "Show the class directory's code page, or set it: the page its tests and names are read in.");
    codePageCommand->add_option("directory", codePageDirectory, "The class directory (default: the current one)");
    codePageCommand->add_option("page", newCodePage, std::string("The page to set: ") + ListedCodePageText)
        ->check(ListedCodePage);

    std::string checkDirectory;
    CLI::App* check = app.add_subcommand("check", "Is this class directory ready? Tests, score log and journal, "
                                                  "one line per finding with what to do; exit 1 when not ready.");
    check->add_option("directory", checkDirectory, "The class directory (default: the current one)");

    ReportOptions report;
    std::string since, until, delimiter;
    CLI::App* reportCommand = app.add_subcommand(
        "report", "The teacher's report from the results journal QUARB.CSV: per test, per student with each run "
                  "dated, and an item analysis; from QUARB.SCR alone, undated, where there is no journal.");
    reportCommand->add_option("directory", report.directory, "The class directory (default: the current one)");
    reportCommand->add_option("--test", report.filters.test, "Only this test (and its item analysis with --csv)");
    reportCommand->add_option("--student", report.filters.student, "Only students whose name holds this text");
    CLI::Option* sinceOption = reportCommand->add_option("--since", since, "Only runs on or after this date, YYYY-MM-DD");
    CLI::Option* untilOption = reportCommand->add_option("--until", until, "Only runs on or before this date, YYYY-MM-DD");
    bool reportCsv = false;
    CLI::Option* csvFlag = reportCommand->add_flag("--csv", reportCsv, "Write the tables as CSV for a spreadsheet");
    CLI::Option* htmlOption =
        reportCommand->add_option("--html", report.output.htmlPath, "Write one self-contained HTML page with charts to FILE");
    csvFlag->excludes(htmlOption);
    std::string table;
    reportCommand->add_option("--table", table, "With --csv: the one table to write, " + ReportTableNames() + " (default runs)")
        ->needs(csvFlag);
    reportCommand->add_option("--delimiter", delimiter, "With --csv: , ; or tab (default ,)")->needs(csvFlag);
    reportCommand->add_flag("--decimal-comma", report.output.style.decimalComma, "With --csv: write 0,75 for 0.75")
        ->needs(csvFlag);
    reportCommand->add_option("--codepage", codePage, codePageHelp)->check(ListedCodePage);

    if (argc > 1 && UnknownCommand(app, argv[1])) {
        std::cerr << "quillora-tool: unknown command '" << argv[1] << "'; see quillora-tool --help\n";
        return 2;
    }
    char makeDelimiterChar = 0;  // 0: found from the file
    try {
        app.parse(argc, argv);
        if (make->parsed() && !makeDelimiter.empty()) makeDelimiterChar = DelimiterNamed(makeDelimiter);
        if (!delimiter.empty()) report.output.style.delimiter = DelimiterNamed(delimiter);
        if (!table.empty() && !ReportTableNamed(table, report.output.table))
            throw CLI::ValidationError("--table", "a table is one of " + ReportTableNames());
        // Given empty, a date would silently mean no filter at all.
        if (*sinceOption) report.filters.sinceDay = DayNamed("--since", since), report.filters.hasSince = true;
        if (*untilOption) report.filters.untilDay = DayNamed("--until", until), report.filters.hasUntil = true;
        if (report.filters.hasSince && report.filters.hasUntil && report.filters.untilDay < report.filters.sinceDay)
            throw CLI::ValidationError("--until", "the range ends before it starts: --until " + until + " is before --since " + since);
    } catch (const CLI::ParseError& error) {
        // The messages repeat the words given, which a file name matched by the shell could fill
        // with a terminal's controls.
        std::ostringstream out, err;
        int status = app.exit(error, out, err) == 0 ? 0 : 2;
        std::cout << Printable(out.str(), true);
        std::cerr << Printable(err.str(), true);
        return OutputWritten() ? status : 1;
    }

    // A command reads its files' texts in the code page of the class directory they lie in
    // (check reads and reports the class's page itself).
    bool readsTexts = make->parsed() || show->parsed() || scores->parsed() || reportCommand->parsed();
    std::string textsDirectory = make->parsed()     ? DirectoryOf(outputPath.empty() ? csvPath : outputPath)
                                 : show->parsed()   ? DirectoryOf(testPath)
                                 : scores->parsed() ? DirectoryOf(ScoreLogPath(logPath))
                                                    : report.directory;
    if (readsTexts && !SelectCodePage(codePage, textsDirectory, std::cerr)) return 1;

    int status = 0;
    if (make->parsed())
        status = MakeTest(csvPath, outputPath, std::cout, std::cerr, makeDelimiterChar, makeEncoding);
    if (reportCommand->parsed()) {
        if (reportCsv) report.output.output = ReportOutput::Csv;
        if (*htmlOption) report.output.output = ReportOutput::Html;
        status = MakeReport(report, std::cout, std::cerr);
    }
    if (show->parsed()) status = ShowTest(testPath, std::cout, std::cerr);
    if (scores->parsed()) status = ShowScores(logPath, asCsv, std::cout, std::cerr);
    if (newLog->parsed()) status = CreateScoreLog(newLogPath, !noJournal, std::cout, std::cerr);
    if (newClass->parsed()) status = CreateClass(classDirectory, className, std::cout, std::cerr, codePage);
    if (codePageCommand->parsed()) status = ShowOrSetCodePage(codePageDirectory, newCodePage, std::cout, std::cerr);
    if (check->parsed()) status = CheckClass(checkDirectory, std::cout, std::cerr);
    return OutputWritten() ? status : 1;
}
