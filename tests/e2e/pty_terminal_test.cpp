// The test terminal itself, driven by small shell programs whose output is known exactly.
#include <signal.h>

#include <filesystem>

#include "pty_terminal.h"
#include "temp_directory.h"

namespace {

PtyOptions Shell(const std::string& script) {
    PtyOptions options;
    // The script is a single argument, so nothing in it needs quoting for the way there. The slash
    // in the path skips the PATH search.
    options.command = {"/bin/sh", "-c", script};
    return options;
}

TEST(PtyTerminal, ReadsBackCharactersColoursAndBells) {
    PtyTerminal terminal;
    // Red on blue in bold, bright white on green blinking, reverse, underline, a 256-colour
    // foreground, a UTF-8 letter, two bells.
    ASSERT_TRUE(terminal.Start(Shell("printf '\\033[1;31;44mA\\033[0;5;97;42mB\\033[0;7mC\\033[0;4mD"
                                     "\\033[0;38;5;200mE\\033[0m\\303\\251\\a\\a'")));
    // The end is waited for first, so everything has been read, and the screen can still be
    // examined afterwards.
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    // Six characters were printed; the seventh cell was never written and reads as a blank.
    EXPECT_EQ(terminal.TextAt(1, 1, 7), "ABCDEé ");

    PtyCell a = terminal.Cell(1, 1);
    EXPECT_EQ(a.foreground, 1);
    EXPECT_EQ(a.background, 4);
    EXPECT_TRUE(a.bold);
    // ANSI and PC number the colours differently: red is 1 in ANSI and 4 on the PC, blue is 4 and
    // 1. Red on blue is therefore 14 hex.
    EXPECT_EQ(terminal.PcAttribute(1, 1), 0x14);
    // Bold adds 8 to the foreground: 4 becomes C.
    EXPECT_EQ(terminal.PcAttribute(1, 1, true), 0x1C);
    // Bright white is F, green is 2 in both orders, and blinking sets bit 7: 80 + 20 + 0F = AF
    // hex.
    EXPECT_EQ(terminal.PcAttribute(2, 1), 0xAF);
    EXPECT_TRUE(terminal.Cell(2, 1).blink);
    EXPECT_TRUE(terminal.Cell(3, 1).reverse);
    EXPECT_EQ(terminal.PcAttribute(3, 1), 0x07);  // default colours, reverse is only a flag
    EXPECT_TRUE(terminal.Cell(4, 1).underline);
    EXPECT_FALSE(terminal.Cell(4, 1).reverse);
    // Palette colour 200 lies outside the sixteen a PC attribute can name.
    EXPECT_EQ(terminal.PcAttribute(5, 1), -1);
    EXPECT_EQ(terminal.Cell(6, 1).character, U'é');
    EXPECT_EQ(terminal.Cell(6, 1).foreground, -1);
    EXPECT_EQ(terminal.BellCount(), 2);
    EXPECT_EQ(terminal.CursorColumn(), 7);
    EXPECT_EQ(terminal.CursorRow(), 1);
}

TEST(PtyTerminal, TellsHowTheProgramEnded) {
    struct Case {
        const char* script;
        int exitCode;
        int signal;
    };
    // In the third case /bin/sh itself starts well, so the 127 is the shell's own answer to the
    // failed exec.
    const Case cases[] = {
        {"exit 3", 3, 0},
        {"kill -TERM $$", -1, SIGTERM},
        {"exec /nonexistent/program", 127, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A new terminal for each case, since Start refuses a second program.
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(Shell(c.script)));
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), c.exitCode);
        EXPECT_EQ(terminal.TermSignal(), c.signal);
    }
}

TEST(PtyTerminal, RestoredOnlyWhenModesAndLineSettingsArePutBack) {
    // Alternate screen, cursor keys and keypad in application mode, cursor hidden: what a
    // full-screen program sets at its start.
    const std::string enter = "printf '\\033[?1049h\\033[?1h\\033=\\033[?25l'; ";
    const std::string leave = "printf '\\033[?12l\\033[?25h\\033[?1049l\\033[?1l\\033>'; ";
    // stty -g prints the settings in a form that stty takes back, which is how the variable below
    // restores them.
    const std::string raw = "saved=$(stty -g); stty raw -echo -icrnl -opost; ";
    const std::string back = "stty \"$saved\"; ";
    struct Case {
        std::string script;
        bool restored;
    };
    const Case cases[] = {
        {enter + raw + back + leave, true},
        {enter + raw + leave, false},                                           // still raw
        {enter + raw + back, false},                                            // still on the alternate screen
        {enter + raw + back + "printf '\\033[?25h\\033[?1049l'", false},        // cursor keys still in application mode
        {enter + raw + back + "printf '\\033[?1049l\\033[?1l'", false},         // cursor still hidden
        {enter + raw + back + "printf '\\033[?1049;1l\\033[?12;25h'", true},  // modes set together
        {raw + back, true},                                                     // never left normal mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(Shell(c.script)));
        ASSERT_TRUE(terminal.WaitForExit());
        // The result is compared as a value, because for some cases a failure is the right
        // outcome.
        EXPECT_EQ(bool(terminal.TerminalRestored()), c.restored);
    }
}

TEST(PtyTerminal, AFailedWaitShowsTheScreen) {
    PtyTerminal running;
    // exec puts sleep in the shell's place under the same process id, so the destructor's kill
    // reaches it and no stray process stays behind.
    ASSERT_TRUE(running.Start(Shell("printf 'hello there'; exec sleep 30")));
    EXPECT_TRUE(running.WaitForText("hello there"));
    // "hello " fills columns 1 to 6, so the second word starts at 7.
    EXPECT_TRUE(running.WaitForTextAt(7, 1, "there"));
    // Short, because this wait is meant to run out.
    testing::AssertionResult timedOut = running.WaitForText("absent", 300);
    EXPECT_FALSE(timedOut);
    // The dump puts the row number before the bar and keeps the blanks after the text.
    EXPECT_NE(std::string(timedOut.message()).find(" 1|hello there "), std::string::npos) << timedOut.message();
    EXPECT_FALSE(running.WaitForExit(200));

    PtyTerminal ended;
    ASSERT_TRUE(ended.Start(Shell("printf bye")));
    // This returns as soon as the program ends, well before the default timeout.
    testing::AssertionResult early = ended.WaitForText("absent");
    EXPECT_FALSE(early);
    EXPECT_NE(std::string(early.message()).find("ended before"), std::string::npos) << early.message();
}

TEST(PtyTerminal, ResizeReachesTheProgram) {
    PtyTerminal terminal;
    // Each read holds the shell until Enter, so the first size is printed before the resize and
    // the second after it.
    ASSERT_TRUE(terminal.Start(Shell("stty size; read line; stty size; read line")));
    ASSERT_TRUE(terminal.WaitForRow(1, "25 80"));
    // Before the key, so the new size is in place when the second stty runs.
    terminal.Resize(30, 100);
    terminal.SendKey(PtyKey::Enter);
    ASSERT_TRUE(terminal.WaitForText("30 100"));
    EXPECT_EQ(terminal.Rows(), 30);
    EXPECT_EQ(terminal.Columns(), 100);
    terminal.SendKey(PtyKey::Enter);
    EXPECT_TRUE(terminal.WaitForExit());
}

TEST(PtyTerminal, RedirectsStandardStreamsAndSetsDirectoryAndEnvironment) {
    TempDirectory directory;
    directory.WriteFile("input.txt", "first line\n");
    // ${LINES-unset} gives the word only when the variable does not exist; an empty value would
    // print nothing.
    PtyOptions options = Shell("read line; echo \"$line|$(pwd)|$TERM|$EXTRA|${LINES-unset}\"; echo oops >&2");
    options.directory = directory.Path();
    options.stdinFile = directory.Path() + "/input.txt";
    options.stdoutToPipe = true;
    options.stderrToPipe = true;
    // Set and then removed again, which shows that the entries are applied in order.
    options.environment = {"EXTRA=yes", "LINES=24", "LINES"};
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    ASSERT_TRUE(terminal.WaitForExit());
    // The temporary directory may lie behind a symbolic link, while pwd prints the resolved path.
    std::string where = std::filesystem::canonical(directory.Path()).string();
    EXPECT_EQ(terminal.StandardOutput(), "first line|" + where + "|xterm-256color|yes|unset\n");
    EXPECT_EQ(terminal.StandardError(), "oops\n");
    // With input from a file and both outputs in pipes, nothing reaches the terminal, not even an
    // echo.
    EXPECT_EQ(terminal.Output(), "");
}

}  // namespace
