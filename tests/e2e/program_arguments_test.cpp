// The program's command line in the test terminal: --help and --version answer on stdout and
// exit 0, anything else is named in one line on stderr with exit 2, and none of them sends the
// terminal a single escape sequence or changes its line settings. A terminal that cannot move
// the cursor, and a closed standard output, get one line on stderr and exit 1.
#include <algorithm>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace {

PtyOptions ProgramWith(const std::vector<std::string>& arguments) {
    PtyOptions options;
    options.command = {QUILLORA_E2E_PROGRAM};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    return options;
}

// The terminal turns each '\n' the program writes into "\r\n" (its output processing is on).
std::string AsTheTerminalShowsIt(const std::string& text) {
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

struct ArgumentCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;  // the whole of stdout; for --help its first line
    std::string err;
};

const std::vector<ArgumentCase> ArgumentCases = {
    {{"--version"}, 0, "quillora " QUILLORA_E2E_VERSION "\n", ""},
    {{"--help"}, 0, "Usage: quillora [--help | --version]\n", ""},
    {{"-h"}, 0, "Usage: quillora [--help | --version]\n", ""},
    {{"--bogus"}, 2, "", "quillora: unknown option '--bogus'; see quillora --help\n"},
    {{"-v"}, 2, "", "quillora: unknown option '-v'; see quillora --help\n"},
    {{"COMMON.TST"}, 2, "", "quillora: unexpected argument 'COMMON.TST'; see quillora --help\n"},
    {{""}, 2, "", "quillora: unexpected argument ''; see quillora --help\n"},
    {{"--version", "extra"}, 2, "", "quillora: unexpected argument 'extra'; see quillora --help\n"},
    {{"--help", "--version"}, 2, "", "quillora: unexpected argument '--version'; see quillora --help\n"},
};

bool IsHelp(const ArgumentCase& c) { return c.exitCode == 0 && c.out.rfind("Usage:", 0) == 0; }

TEST(ProgramArguments, EachAnswerOnItsStreamWithItsExitCode) {
    for (const ArgumentCase& c : ArgumentCases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        PtyOptions options = ProgramWith(c.arguments);
        options.stdoutToPipe = true;
        options.stderrToPipe = true;
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), c.exitCode);
        if (IsHelp(c)) {
            EXPECT_EQ(terminal.StandardOutput().rfind(c.out, 0), 0u) << terminal.StandardOutput();
            EXPECT_NE(terminal.StandardOutput().find("\n  -h, --help"), std::string::npos);
            EXPECT_NE(terminal.StandardOutput().find("\n      --version"), std::string::npos);
        } else {
            EXPECT_EQ(terminal.StandardOutput(), c.out);
        }
        EXPECT_EQ(terminal.StandardError(), c.err);
        EXPECT_EQ(terminal.Output(), "");  // nothing reached the terminal
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// Run straight in the terminal, as a user types them: the answer is plain text on the normal
// screen, with not one escape sequence (no full screen, no cursor or key modes), and the
// line settings stay as they were.
TEST(ProgramArguments, AnswersInTheTerminalLeaveItAlone) {
    for (const ArgumentCase& c : ArgumentCases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(ProgramWith(c.arguments)));
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), c.exitCode);
        const std::string& written = terminal.Output();
        EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
        if (IsHelp(c)) {
            EXPECT_EQ(written.rfind(AsTheTerminalShowsIt(c.out), 0), 0u) << written;
        } else {
            EXPECT_EQ(written, AsTheTerminalShowsIt(c.out + c.err));
        }
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// With standard output closed (`quillora --version >&-`), the version cannot be shown: one line
// on stderr says so, and the exit code is 1, not the 0 of a version shown.
TEST(ProgramArguments, AClosedStandardOutputIsReportedNotIgnored) {
    for (const char* option : {"--version", "--help"}) {
        SCOPED_TRACE(option);
        PtyOptions options;
        options.command = {"/bin/sh", "-c", "exec \"$0\" \"$1\" >&-", QUILLORA_E2E_PROGRAM, option};
        options.stderrToPipe = true;
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), 1);
        EXPECT_EQ(terminal.StandardError(), "quillora: cannot write to standard output: Bad file descriptor\n");
        EXPECT_EQ(terminal.Output(), "");
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// TERM=dumb is a known type, but one that cannot move the cursor: the screen would come out as
// one long line. It is refused before the terminal is touched.
TEST(ProgramArguments, ATerminalThatCannotMoveTheCursorIsRefused) {
    PtyOptions options = ProgramWith({});
    options.environment = {"TERM=dumb"};
    options.stderrToPipe = true;
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 1);
    const std::string& message = terminal.StandardError();
    EXPECT_EQ(message,
              "quillora: TERM=dumb cannot move the cursor; a full-screen terminal is needed (e.g. xterm-256color)\n");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    EXPECT_EQ(terminal.Output(), "");
    EXPECT_TRUE(terminal.TerminalRestored());
}

}  // namespace
