// quillora-tool: the teacher's side of the vocabulary tests. Subcommands turn a spreadsheet's
// CSV into a ".TST" file and back, show the score log, create an empty one with its journal,
// set up a class directory, check that one is ready, and report on the results journal.
// Exit codes: 0 done, 1 a problem with a file or its contents, 2 a usage error.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "class/class_code_page.h"
#include "command_line/message_prefix.h"
#include "command_line/plain_help.h"
#include "commands.h"
#include "import/spreadsheet_text.h"
#include "text/printable_text.h"
#include "formats/journal_line.h"
#include "formats/journal_reader.h"
#include "formats/score_record.h"
#include "text/code_page.h"

// The help's words for the files and a test's columns; a change there must change them too.
static_assert(std::string_view(ScoreLogName) == "QUARB.SCR" && std::string_view(JournalName) == "QUARB.CSV",
              "the help names the score log and the journal");
static_assert(ChoiceCount == 4, "the help of make lists choice1 to choice4");

namespace {

// What the command line asks for: each command as the parser knows it, and the values of its
// arguments and options as the parser fills them in.
struct CommandLine {
    CLI::App* make = nullptr;
    std::string csvPath, outputPath, makeDelimiter, makeEncoding;
    char makeDelimiterChar = 0;  // 0: found from the file

    CLI::App* show = nullptr;
    std::string testPath;

    CLI::App* scores = nullptr;
    std::string logPath = "QUARB.SCR";
    bool asCsv = false;

    CLI::App* newLog = nullptr;
    std::string newLogPath = "QUARB.SCR";
    bool noJournal = false;

    CLI::App* newClass = nullptr;
    std::string classDirectory, className;

    CLI::App* check = nullptr;
    std::string checkDirectory;

    CLI::App* report = nullptr;
    ReportOptions reportOptions;
    std::string since, until, reportDelimiter, table;
    bool reportCsv = false;
    CLI::Option* htmlOption = nullptr;
    CLI::Option* sinceOption = nullptr;
    CLI::Option* untilOption = nullptr;

    CLI::App* codePageCommand = nullptr;
    std::string codePageDirectory;
    int newCodePage = 0;

    // The code page the texts are read and written in: the class's unless named.
    int codePage = 0;
};

// The delimiter a command line names: "," ";" or "tab" (a tab itself too).
char DelimiterNamed(const std::string& name) {
    if (name == "," || name == ";") return name[0];
    if (name == "tab" || name == "\t" || name == "\\t") return '\t';
    throw CLI::ValidationError("--delimiter", "a delimiter is , ; or tab");
}

// The day a date option names, written YYYY-MM-DD.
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

// The --codepage of a command that reads or writes a class's texts.
void AddCodePageOption(CLI::App& command, CommandLine& line) {
    command
        .add_option("--codepage", line.codePage,
                    "The code page of the test's texts, for a file outside a class directory "
                    "(default: the class directory's, from its QUARB.CP, else 437)")
        ->check(ListedCodePage)
        ->option_text("PAGE");
}

// The directory a file lies in, the class directory whose code page its texts are in.
std::string DirectoryOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The tool itself: its description, --help and --version, and the help's plain words.
void DescribeTool(CLI::App& app) {
    app.formatter(MakePlainHelp());
    app.set_help_flag("-h,--help", "Show this help and exit");
    app.require_subcommand(1);
    app.set_version_flag("--version", "quillora-tool " QUILLORA_VERSION, "Show the version and exit");
    app.footer("More in \"man quillora-tool\".");
}

// make: a CSV into a test file.
void AddMake(CLI::App& app, CommandLine& line) {
    line.make = app.add_subcommand("make", "Turn a CSV (question,choice1,choice2,choice3,choice4,answer) "
                                           "into a test file; nothing is written unless every row is sound.");
    line.make->add_option("csv", line.csvPath,
                          "The CSV file as a spreadsheet saves it: UTF-8, UTF-16 or Windows-1252; commas, "
                          "semicolons or tabs")
        ->required();
    line.make
        ->add_option("-o,--output", line.outputPath,
                     "The test file to write: 1 to 8 letters and digits followed by .TST "
                     "(default: the CSV's name upper-cased, with .TST, beside it)")
        ->option_text("NAME.TST");
    line.make
        ->add_option("--delimiter", line.makeDelimiter,
                     "The CSV's delimiter: , ; or tab (default: found from the header or the first row)")
        ->option_text("D");
    line.make
        ->add_option("--encoding", line.makeEncoding,
                     "The CSV's encoding: utf-8, utf-16, windows-1252 or cp437 (default: found from its bytes)")
        ->check([](const std::string& name) {
            return SpreadsheetEncodingNamed(name) ? "" : "an encoding is utf-8, utf-16, windows-1252 or cp437";
        })
        ->option_text("E");
    AddCodePageOption(*line.make, line);
}

// show: a test file back as CSV.
void AddShow(CLI::App& app, CommandLine& line) {
    line.show = app.add_subcommand("show", "Write a test file back as CSV, with its header row.");
    line.show->add_option("test", line.testPath, "The .TST file")->required();
    AddCodePageOption(*line.show, line);
}

// scores: the score log as a table or as CSV.
void AddScores(CLI::App& app, CommandLine& line) {
    line.scores = app.add_subcommand("scores", "Show the score log: student, test, kind and percentage.");
    line.scores->add_option("log", line.logPath, "The score log, or the directory that holds it (default: QUARB.SCR)");
    line.scores->add_flag("--csv", line.asCsv, "Write CSV instead of an aligned table");
    AddCodePageOption(*line.scores, line);
}

// new-log: an empty score log and its journal.
void AddNewLog(CLI::App& app, CommandLine& line) {
    line.newLog = app.add_subcommand("new-log", "Create an empty score log, which turns score logging on; "
                                                "an existing log is never replaced.");
    line.newLog->add_option("log", line.newLogPath, "The score log to create, or its directory (default: QUARB.SCR)");
    line.newLog->add_flag("--no-journal", line.noJournal, "Do not create the results journal QUARB.CSV beside it");
}

// new-class: a class directory that a group shares.
void AddNewClass(CLI::App& app, CommandLine& line) {
    line.newClass = app.add_subcommand("new-class", "Set up a class directory: setgid, sticky, group-writable (3775), "
                                                    "with an empty score log and journal the group may append to.");
    line.newClass->add_option("directory", line.classDirectory, "The class directory, made if missing")->required();
    line.newClass->add_option("--group", line.className, "The class's group (default: the directory's own)")
        ->option_text("GROUP");
    line.newClass
        ->add_option("--codepage", line.codePage,
                     std::string("The class's code page, kept in QUARB.CP: ") + ListedCodePageText +
                         " (default: none written, which is 437)")
        ->check(ListedCodePage)
        ->option_text("PAGE");
}

// codepage: show or set a class directory's code page.
void AddCodePage(CLI::App& app, CommandLine& line) {
    line.codePageCommand = app.add_subcommand(
        "codepage", "Show the class directory's code page, or set it: the page its tests and names are read in.");
    line.codePageCommand->add_option("directory", line.codePageDirectory,
                                     "The class directory (default: the current one)");
    line.codePageCommand->add_option("page", line.newCodePage, std::string("The page to set: ") + ListedCodePageText)
        ->check(ListedCodePage);
}

// check: is a class directory ready?
void AddCheck(CLI::App& app, CommandLine& line) {
    line.check = app.add_subcommand("check", "Is this class directory ready? Tests, score log and journal, "
                                             "one line per finding with what to do; exit 1 when not ready.");
    line.check->add_option("directory", line.checkDirectory, "The class directory (default: the current one)");
}

// report: the teacher's report from the journal.
void AddReport(CLI::App& app, CommandLine& line) {
    ReportOptions& report = line.reportOptions;
    line.report = app.add_subcommand(
        "report", "The teacher's report from the results journal QUARB.CSV: per test, per student with each run "
                  "dated, and an item analysis; from QUARB.SCR alone, undated, where there is no journal.");
    line.report->add_option("directory", report.directory, "The class directory (default: the current one)");
    line.report->add_option("--test", report.filters.test, "Only this test (and its item analysis with --csv)")
        ->option_text("NAME");
    line.report->add_option("--student", report.filters.student, "Only students whose name holds this text")
        ->option_text("NAME");
    line.sinceOption =
        line.report->add_option("--since", line.since, "Only runs on or after this date")->option_text("YYYY-MM-DD");
    line.untilOption =
        line.report->add_option("--until", line.until, "Only runs on or before this date")->option_text("YYYY-MM-DD");
    CLI::Option* csvFlag =
        line.report->add_flag("--csv", line.reportCsv, "Write the tables as CSV for a spreadsheet (not with --html)");
    line.htmlOption = line.report
                          ->add_option("--html", report.output.htmlPath,
                                       "Write one self-contained HTML page with charts to FILE (not with --csv)")
                          ->option_text("FILE");
    csvFlag->excludes(line.htmlOption);
    line.report
        ->add_option("--table", line.table, "With --csv: the one table to write, " + ReportTableNames() + " (default runs)")
        ->needs(csvFlag)
        ->option_text("TABLE");
    line.report->add_option("--delimiter", line.reportDelimiter, "With --csv: , ; or tab (default ,)")
        ->needs(csvFlag)
        ->option_text("D");
    line.report->add_flag("--decimal-comma", report.output.style.decimalComma, "With --csv: write 0,75 for 0.75")
        ->needs(csvFlag);
    AddCodePageOption(*line.report, line);
}

// The tool's commands under one plain heading in its help.
void HeadCommands(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Commands");
}

// A first word that is no option and names no subcommand: CLI11 alone would only say that a
// subcommand is required, without naming the word it did not know.
bool UnknownCommand(CLI::App& app, const std::string& word) {
    if (word.empty() || word[0] == '-') return false;
    for (const CLI::App* subcommand : app.get_subcommands([](CLI::App*) { return true; })) {
        if (subcommand->check_name(word)) return false;
    }
    return true;
}

// Turns the words of the options that take a delimiter or a date into their values; throws
// CLI11's error for a word that names none.
void ReadOptionWords(CommandLine& line) {
    ReportOptions& report = line.reportOptions;
    if (line.make->parsed() && !line.makeDelimiter.empty()) line.makeDelimiterChar = DelimiterNamed(line.makeDelimiter);
    if (!line.reportDelimiter.empty()) report.output.style.delimiter = DelimiterNamed(line.reportDelimiter);
    if (!line.table.empty() && !ReportTableNamed(line.table, report.output.table))
        throw CLI::ValidationError("--table", "a table is one of " + ReportTableNames());
    // Given empty, a date would silently mean no filter at all.
    if (*line.sinceOption) report.filters.sinceDay = DayNamed("--since", line.since), report.filters.hasSince = true;
    if (*line.untilOption) report.filters.untilDay = DayNamed("--until", line.until), report.filters.hasUntil = true;
    if (report.filters.hasSince && report.filters.hasUntil && report.filters.untilDay < report.filters.sinceDay)
        throw CLI::ValidationError("--until", "the range ends before it starts: --until " + line.until +
                                                  " is before --since " + line.since);
    if (line.reportCsv) report.output.output = ReportOutput::Csv;
    if (*line.htmlOption) report.output.output = ReportOutput::Html;
}

// CLI11's words for a command or an option's value left out, in the words of this tool's help;
// its other messages as they are.
std::string ParseProblem(CLI::App& app, const CLI::ParseError& error) {
    if (app.get_subcommands().empty() && dynamic_cast<const CLI::RequiredError*>(&error)) {
        std::string commands;
        for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
            commands += (commands.empty() ? "" : ", ") + command->get_name();
        return "a command is required (" + commands + ")";
    }
    std::string text = error.what();
    size_t colon = text.find(':');
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && colon != std::string::npos &&
        text.find(" missing", colon) != std::string::npos)
        return Printable(text.substr(0, colon)) + ": the value is missing";
    return Printable(text);
}

// Where the help is for what went wrong: the command's own when one was named.
std::string HelpCommand(CLI::App& app) {
    std::vector<CLI::App*> chosen = app.get_subcommands();
    return "quillora-tool " + (chosen.empty() ? std::string() : chosen.front()->get_name() + " ") + "--help";
}

// Parses the command line: -1 to go on with a command, else the exit code, after the help or
// version on standard output or the problem on standard error.
int ParseCommandLine(CLI::App& app, int argc, char** argv, CommandLine& line, std::ostream& err) {
    // The messages repeat the words given, which a file name matched by the shell could fill
    // with a terminal's controls.
    if (argc > 1 && UnknownCommand(app, argv[1])) {
        err << "unknown command '" << Printable(argv[1]) << "'; see quillora-tool --help\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
        ReadOptionWords(line);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != 0) {
            err << ParseProblem(app, error) << "; see " << HelpCommand(app) << "\n";
            return 2;
        }
        std::ostringstream out, ignored;
        app.exit(error, out, ignored);
        std::cout << Printable(out.str(), true);
        return 0;
    }
    return -1;
}

// Chooses the code page a command reads its files' texts in: that of the class directory they lie
// in, unless named (check reads and reports the class's page itself); false after the problem.
bool ChooseTextsCodePage(const CommandLine& line, std::ostream& err) {
    bool readsTexts = line.make->parsed() || line.show->parsed() || line.scores->parsed() || line.report->parsed();
    if (!readsTexts) return true;
    std::string textsDirectory = line.make->parsed()
                                     ? DirectoryOf(line.outputPath.empty() ? line.csvPath : line.outputPath)
                                 : line.show->parsed()   ? DirectoryOf(line.testPath)
                                 : line.scores->parsed() ? DirectoryOf(ScoreLogPath(line.logPath))
                                                         : line.reportOptions.directory;
    return SelectCodePage(line.codePage, textsDirectory, err);
}

// Runs the one command the command line chose; its exit code.
int RunCommand(CommandLine& line, std::ostream& err) {
    if (line.make->parsed())
        return MakeTest(line.csvPath, line.outputPath, std::cout, err, line.makeDelimiterChar, line.makeEncoding);
    if (line.report->parsed()) return MakeReport(line.reportOptions, std::cout, err);
    if (line.show->parsed()) return ShowTest(line.testPath, std::cout, err);
    if (line.scores->parsed()) return ShowScores(line.logPath, line.asCsv, std::cout, err);
    if (line.newLog->parsed()) return CreateScoreLog(line.newLogPath, !line.noJournal, std::cout, err);
    if (line.newClass->parsed())
        return CreateClass(line.classDirectory, line.className, std::cout, err, line.codePage);
    if (line.codePageCommand->parsed())
        return ShowOrSetCodePage(line.codePageDirectory, line.newCodePage, std::cout, err);
    if (line.check->parsed()) return CheckClass(line.checkDirectory, std::cout, err);
    return 2;
}

// False, with a message, when standard output could not take what was written to it (closed,
// or a full disk): a teacher must not take a cut-off listing for the whole one.
bool OutputWritten(std::ostream& err) {
    std::cout.flush();
    if (std::cout) return true;
    err << "cannot write the output\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The tool writes through the streams alone; unsynchronised, a listing of millions of rows
    // is not held up by a stdio call for every piece of every row.
    std::ios::sync_with_stdio(false);
    LinePrefixBuffer prefixed(*std::cerr.rdbuf(), "quillora-tool: ");
    std::ostream err(&prefixed);
    err.setf(std::ios::unitbuf);  // each message out at once, as std::cerr's are

    CLI::App app{"The teacher's tool for the vocabulary tests: makes .TST test files from CSV, "
                 "shows them back, shows the score log QUARB.SCR and reports on the results journal QUARB.CSV.",
                 "quillora-tool"};
    DescribeTool(app);
    CommandLine line;
    AddMake(app, line);
    AddShow(app, line);
    AddScores(app, line);
    AddNewLog(app, line);
    AddNewClass(app, line);
    AddCodePage(app, line);
    AddCheck(app, line);
    AddReport(app, line);
    HeadCommands(app);

    int status = ParseCommandLine(app, argc, argv, line, err);
    if (status < 0) status = ChooseTextsCodePage(line, err) ? RunCommand(line, err) : 1;
    bool written = OutputWritten(err);
    err.flush();
    return written ? status : 1;
}
