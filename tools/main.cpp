// quillora-tool: the teacher's side of the vocabulary tests. Subcommands turn a spreadsheet's
// CSV into a ".TST" file and back, show the score log, and create an empty one.
// Exit codes: 0 done, 1 a problem with a file or its contents, 2 a usage error.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "commands.h"

namespace {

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
    CLI::App app{"The teacher's tool for the vocabulary tests: makes .TST test files from CSV, "
                 "shows them back, and shows the score log QUARB.SCR.",
                 "quillora-tool"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "quillora-tool " QUILLORA_VERSION, "Show the version and exit");
    app.footer("More in \"man quillora-tool\".");

    std::string csvPath, outputPath;
    CLI::App* make = app.add_subcommand("make", "Turn a CSV (question,choice1,choice2,choice3,choice4,answer) "
                                                "into a test file; nothing is written unless every row is sound.");
    make->add_option("csv", csvPath, "The CSV file, UTF-8, as a spreadsheet saves it")->required();
    make->add_option("-o,--output", outputPath,
                     "The test file to write: 1 to 8 letters and digits followed by .TST "
                     "(default: the CSV's name upper-cased, with .TST, beside it)");

    std::string testPath;
    CLI::App* show = app.add_subcommand("show", "Write a test file back as CSV, with its header row.");
    show->add_option("test", testPath, "The .TST file")->required();

    std::string logPath = "QUARB.SCR";
    bool asCsv = false;
    CLI::App* scores = app.add_subcommand("scores", "Show the score log: student, test, kind and percentage.");
    scores->add_option("log", logPath, "The score log, or the directory that holds it (default: QUARB.SCR)");
    scores->add_flag("--csv", asCsv, "Write CSV instead of an aligned table");

    std::string newLogPath = "QUARB.SCR";
    CLI::App* newLog = app.add_subcommand("new-log", "Create an empty score log, which turns score logging on; "
                                                     "an existing log is never replaced.");
    newLog->add_option("log", newLogPath, "The score log to create, or its directory (default: QUARB.SCR)");

    if (argc > 1 && UnknownCommand(app, argv[1])) {
        std::cerr << "quillora-tool: unknown command '" << argv[1] << "'; see quillora-tool --help\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error) == 0 ? 0 : 2;
        return OutputWritten() ? status : 1;
    }

    int status = 0;
    if (make->parsed()) status = MakeTest(csvPath, outputPath, std::cout, std::cerr);
    if (show->parsed()) status = ShowTest(testPath, std::cout, std::cerr);
    if (scores->parsed()) status = ShowScores(logPath, asCsv, std::cout, std::cerr);
    if (newLog->parsed()) status = CreateScoreLog(newLogPath, std::cout, std::cerr);
    return OutputWritten() ? status : 1;
}
