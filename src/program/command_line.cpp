// The program's command line: see command_line.h.
#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "formats/score_record.h"
#include "formats/test_item.h"

#ifndef QUILLORA_VERSION
#error "the build gives the project's version as QUILLORA_VERSION"
#endif

namespace {

// The help's words for what the files and the keys are; a change there must change them too.
static_assert(std::string_view(ScoreLogName) == "QUARB.SCR", "the help names the score log");
static_assert(ChoiceCount == 4, "the help names the answer keys 1 to 4");

constexpr char HelpText[] =
    "Usage: quillora [--help | --version]\n"
    "\n"
    "Multiple-choice vocabulary tests, full screen in the terminal. Start it in the\n"
    "directory that holds the tests (*.TST files): Open chooses a test, Test runs it,\n"
    "Exit leaves. Each finished test is added to the score log QUARB.SCR in that\n"
    "directory, once a teacher has created it with \"quillora-tool new-log\".\n"
    "Tests and names are read in the class's code page, 437 unless the directory's\n"
    "QUARB.CP names another (\"quillora-tool codepage\").\n"
    "\n"
    "Keys: the hot letters O, T and E, or the arrows and Enter, on the menu bar; Esc\n"
    "closes a pull-down or gives up choosing a test; 1 to 4 answer an item; Ctrl-C\n"
    "leaves at once. The terminal must be at least 80 columns by 25 rows.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "More in \"man quillora\"; the teacher's tool is \"quillora-tool --help\".\n";

// The three literals are joined at compile time, so QUILLORA_VERSION must be defined as a quoted
// string.
constexpr char VersionText[] = "quillora " QUILLORA_VERSION "\n";

// Writes the answer; when standard output is closed or full, says so instead of exiting as if
// it had been read.
int Answer(const char* text) {
    // fputs may only fill the buffer, so the flush forces the write while the exit code can still
    // change; without it a full disk would show up only after 0 had been returned.
    if (std::fputs(text, stdout) == EOF || std::fflush(stdout) == EOF) {
        std::fprintf(stderr, "quillora: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// Returns the usage-error exit code, so callers can assign the result directly; the message leaves
// standard output empty.
int Refuse(const char* what, const char* argument) {
    std::fprintf(stderr, "quillora: %s '%s'; see quillora --help\n", what, argument);
    return 2;
}

}  // namespace

// The first argument decides the outcome, and exitCode is written only when the result is true.
bool CommandLineAnswered(int argc, char** argv, int& exitCode) {
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) return false;
    const char* option = argv[1];
    bool help = std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0;
    bool version = std::strcmp(option, "--version") == 0;
    // A wrong first argument is reported ahead of surplus ones: "x --help" complains about x and
    // shows no help.
    if (!help && !version) {
        // A lone "-" counts as an unknown option, an empty argument as an unexpected one.
        exitCode = Refuse(option[0] == '-' ? "unknown option" : "unexpected argument", option);
    } else if (argc > 2) {
        // Options do not combine: "--help --version" is refused, naming --version, and prints no
        // help.
        exitCode = Refuse("unexpected argument", argv[2]);
    } else {
        exitCode = Answer(help ? HelpText : VersionText);
    }
    return true;
}
