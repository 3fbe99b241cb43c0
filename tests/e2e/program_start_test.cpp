// The whole program in the test terminal, started in a directory of its own: the title box
// stands for its moment, the status line follows, and Ctrl-C ends it with 255 and gives the
// terminal back. A pattern for the program's other end-to-end tests.
#include <string>

#include "pty_terminal.h"
#include "temp_directory.h"

namespace {

// QUILLORA_E2E_PROGRAM, the program's path, comes from the build.
PtyOptions ProgramOptions(const TempDirectory& directory) {
    PtyOptions options;
    options.command = {QUILLORA_E2E_PROGRAM};
    options.directory = directory.Path();
    options.fakeTime = FakeTimeFast;  // the title's 1500 ms pass in 150
    return options;
}

TEST(ProgramStart, TitleThenStatusLineThenCtrlCEndsIt) {
    TempDirectory directory;
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(ProgramOptions(directory)));
    // Each wait is for the last cell of a frame to change: a frame may come in several reads.
    ASSERT_TRUE(terminal.WaitForTextAt(42, 4, "v1.0"));
    EXPECT_EQ(terminal.TextAt(12, 4, 8), "QUILLORA");
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return terminal.TextAt(1, 1, 38) == "Talverin Editor -- no errors detected." &&
                   terminal.TextAt(9, 5, 39) == std::string(39, ' ');
        },
        "the status line, with the title box gone"));
    terminal.SendCtrl('c');
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 255);
    EXPECT_TRUE(terminal.TerminalRestored());
}

}  // namespace
