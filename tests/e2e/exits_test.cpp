// Every way out of the driver gives the terminal back: Halt, Ctrl-C as Ctrl-Break, the signals
// that end a program, and the terminal going away. A start without a usable terminal says why
// in one line and exits with 1, leaving the terminal untouched.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "driver_session.h"
#include "temp_directory.h"

namespace {

TEST(PlatformExit, HaltGivesTheTerminalBack) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.SendText("q");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_TRUE(terminal.TerminalRestored());
}

TEST(PlatformExit, CtrlCWritesCaretCAndExitsWith255) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    size_t before = terminal.OutputSize();
    terminal.SendCtrl('c');
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 255);
    EXPECT_TRUE(terminal.TerminalRestored());
    // Written on the normal screen, where it stays to be read, not on the full screen that goes.
    std::string after = terminal.Output().substr(before);
    size_t caret = after.find("^C");
    ASSERT_NE(caret, std::string::npos) << terminal.Dump();
    EXPECT_GT(caret, after.rfind("\x1b[?1049l")) << terminal.Dump();
}

// Every signal whose default action ends a program, the real-time ones included. The driver runs
// without the critical-error trap, so SIGPIPE and SIGXFSZ end it as well.
TEST(PlatformExit, ASignalThatEndsTheProgramGivesTheTerminalBack) {
    TempDirectory directory;  // where a core file would land, if the system writes one despite the limit
    const int signals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGPWR,  SIGSTKFLT, SIGIO,
                           SIGPIPE, SIGXFSZ, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGRTMIN,  SIGRTMIN + 5,
                           SIGRTMAX};
    for (int signalNumber : signals) {
        SCOPED_TRACE(std::to_string(signalNumber) + " " + strsignal(signalNumber));
        PtyTerminal terminal;
        PtyOptions options = DriverOptions();
        options.directory = directory.Path();
        ASSERT_TRUE(StartDriver(terminal, options));
        terminal.Signal(signalNumber);
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_TRUE(terminal.TermSignal() == signalNumber || terminal.ExitCode() == 128 + signalNumber)
            << terminal.Dump();
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// The start changes the line settings and queues the switch to the full screen before the rest
// of the start-up has run. A signal anywhere in the start must still give the
// terminal back, so the signal is sent at delays spread over the time the start takes here.
TEST(PlatformExit, ASignalDuringTheStartGivesTheTerminalBack) {
    auto started = std::chrono::steady_clock::now();
    {
        PtyTerminal terminal;
        ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    }
    long startMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    constexpr int Tries = 240;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        long delay = startMicroseconds * attempt / Tries;
        SCOPED_TRACE("SIGTERM " + std::to_string(delay) + " us after the start");
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(DriverOptions()));
        usleep(useconds_t(delay));
        terminal.Signal(SIGTERM);
        ASSERT_TRUE(terminal.WaitForExit());
        ASSERT_TRUE(terminal.TerminalRestored());
    }
}

TEST(PlatformExit, AKilledProgramIsSeenNotToGiveTheTerminalBack) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.Signal(SIGKILL);
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.TermSignal(), SIGKILL);
    EXPECT_FALSE(terminal.TerminalRestored());
}

TEST(PlatformExit, ClosingTheTerminalEndsTheProgram) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.HangUp();
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_NE(terminal.ExitCode(), 0);
}

// One line on stderr, nothing on the terminal, exit code 1.
void ExpectRefusal(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 1);
    const std::string& message = terminal.StandardError();
    EXPECT_GT(message.size(), 10u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message.back(), '\n') << message;
    EXPECT_EQ(terminal.Output(), "");
    EXPECT_EQ(terminal.StandardOutput(), "");
}

TEST(PlatformStart, RefusesToRunWithoutATerminal) {
    PtyOptions noInput = DriverOptions();
    noInput.stdinFile = "/dev/null";
    noInput.stderrToPipe = true;
    PtyOptions outputToPipe = DriverOptions();
    outputToPipe.stdoutToPipe = true;
    outputToPipe.stderrToPipe = true;
    for (const PtyOptions& options : {noInput, outputToPipe}) {
        SCOPED_TRACE(options.stdoutToPipe ? "stdout to a pipe" : "stdin from /dev/null");
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ExpectRefusal(terminal);
    }
}

TEST(PlatformStart, RefusesAnUnknownTerminalType) {
    for (const char* term : {"TERM=no-such-terminal", "TERM=", "TERM"}) {
        SCOPED_TRACE(term);
        PtyOptions options = DriverOptions({term});
        options.stderrToPipe = true;
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ExpectRefusal(terminal);
        EXPECT_NE(terminal.StandardError().find("TERM"), std::string::npos) << terminal.StandardError();
    }
}

}  // namespace
