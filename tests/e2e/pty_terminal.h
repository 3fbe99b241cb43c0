#pragma once
// A terminal for end-to-end tests: starts a program in a pseudo-terminal (80x25,
// TERM=xterm-256color, a UTF-8 locale), feeds what it writes into libvterm, and reads back cells,
// colours, cursor and bells; sends keys as a terminal sends them; waits, with generous timeouts,
// for text on the screen and for the program's end; tells whether the terminal was given back.
// Columns and rows count from 1, as the program's own do. A test of the whole program:
//
//     TempDirectory directory;
//     directory.WriteFile("LESSON.TST", bytes);               // records written byte by byte
//     PtyOptions options;
//     options.command = {QUILLORA_E2E_PROGRAM};
//     options.directory = directory.Path();
//     options.fakeTime = FakeTimeFast;                        // fixed date, delays ten times faster
//     PtyTerminal terminal;
//     ASSERT_TRUE(terminal.Start(options));
//     ASSERT_TRUE(terminal.WaitForTextAt(1, 1, "Talverin Editor"));
//     terminal.SendText("o");
//     terminal.SendKey(PtyKey::Enter);
//     ...  terminal.PcAttribute(column, row), terminal.RowText(row)
//     ASSERT_TRUE(terminal.WaitForExit());
//     EXPECT_EQ(terminal.ExitCode(), 0);
//     EXPECT_TRUE(terminal.TerminalRestored());
//
// A frame may arrive in several reads: wait for the last thing a frame changes, or for all of it.
#include <gtest/gtest.h>
#include <termios.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

// How long a wait lasts before the test fails: long enough for a loaded CI machine.
constexpr int PtyDefaultTimeoutMs = 10000;

// A fixed date with sleeps ten times faster, for the program's delays and its clock.
constexpr const char* FakeTimeFast = "@2026-09-30 23:59:30 x10";

struct PtyOptions {
    std::vector<std::string> command;      // the program (a path, or a name looked up in PATH) and its arguments
    std::string directory;                 // working directory; empty keeps the test's own
    std::vector<std::string> environment;  // "NAME=value" sets, a bare "NAME" removes; applied last
    int rows = 25;
    int columns = 80;
    std::string fakeTime;                  // a FAKETIME value (FakeTimeFast) runs it under libfaketime, TZ=UTC
    std::string stdinFile;                 // stdin from this file (for example /dev/null) instead of the terminal
    bool stdoutToPipe = false;             // stdout into a pipe, read back by StandardOutput()
    bool stderrToPipe = false;             // stderr into a pipe, read back by StandardError()
    tcflag_t inputFlags = 0;               // input modes set on the terminal before the start (ISTRIP: `stty istrip`)
};

// One cell as the terminal shows it.
struct PtyCell {
    char32_t character;  // 0 for a cell never written (shown blank)
    int foreground;      // palette index; -1 for the terminal's default colour, -2 for an RGB colour
    int background;      // the same
    bool bold, blink, reverse, underline;
};

enum class PtyKey {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    Enter, Backspace, Escape, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// True when libfaketime was found when the tests were configured.
bool FakeTimeAvailable();

class PtyTerminal {
public:
    PtyTerminal();
    ~PtyTerminal();  // a program still running is killed
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts the program; fails (with the reason) when it cannot be started.
    testing::AssertionResult Start(const PtyOptions& options);

    // Waits until the condition holds on the screen; fails with the description and a dump of
    // the screen after the timeout, or at once when the program ends without it holding.
    testing::AssertionResult WaitUntil(const std::function<bool()>& condition, const std::string& description,
                                       int timeoutMs = PtyDefaultTimeoutMs);
    // Waits until some row shows the text.
    testing::AssertionResult WaitForText(const std::string& text, int timeoutMs = PtyDefaultTimeoutMs);
    // Waits until the text stands at the column and row.
    testing::AssertionResult WaitForTextAt(int column, int row, const std::string& text,
                                           int timeoutMs = PtyDefaultTimeoutMs);
    // Waits until the row, trailing blanks dropped, is exactly the text.
    testing::AssertionResult WaitForRow(int row, const std::string& text, int timeoutMs = PtyDefaultTimeoutMs);
    // Waits until the program sleeps in a read (or poll, select) of its input. A program that
    // looks for SIGWINCH before it reads can miss one that comes in between, until the next key;
    // a resize sent after this wait is not missed either way.
    testing::AssertionResult WaitUntilReadingInput(int timeoutMs = PtyDefaultTimeoutMs);
    // Waits for the program to end, reading all it wrote; ExitCode and TermSignal then tell how.
    testing::AssertionResult WaitForExit(int timeoutMs = PtyDefaultTimeoutMs);
    // Reads whatever the program wrote within the time; true when something came.
    bool Pump(int waitMs);
    // Writes the bytes and waits for the program's first byte in answer; returns the
    // microseconds between the two, or -1 after the timeout. What arrives is read as by Pump.
    long SendAndTimeFirstReply(const std::string& bytes, int timeoutMs = PtyDefaultTimeoutMs);
    // The program's process id (for /proc), -1 before the start.
    pid_t Pid() const;

    // Keys, each written to the terminal in one piece, encoded for the modes the program set.
    void SendKey(PtyKey key);
    void SendText(const std::string& utf8);  // typed one character at a time
    void SendCtrl(char letter);              // Ctrl and a letter: 'c' gives 3
    void SendBytes(const std::string& bytes);

    // The window changes size: the program gets SIGWINCH and the screen is resized.
    void Resize(int rows, int columns);
    // Sends a signal to the program, if it still runs.
    void Signal(int signalNumber);
    // Closes the terminal's side, as when its window is closed: the program gets a hang-up.
    void HangUp();

    // The screen.
    int Rows() const;
    int Columns() const;
    PtyCell Cell(int column, int row) const;
    // The PC attribute byte a cell shows: ANSI colours back to PC order, the default colours
    // taken as light grey on black, blink as bit 7. With boldIsBright (8-colour terminals) a bold
    // foreground 0-7 counts as 8-15. -1 for a colour no PC attribute gives (a bright
    // background, an RGB or 256-colour value).
    int PcAttribute(int column, int row, bool boldIsBright = false) const;
    // The cells of a row as UTF-8, blanks kept; count cells from the column.
    std::string TextAt(int column, int row, int count) const;
    std::string RowText(int row) const;
    // Rows top to bottom, each with its trailing blanks dropped and ended by '\n'.
    std::string ScreenText() const;
    // The screen with row numbers, the cursor and the program's state, for failure messages.
    std::string Dump() const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const;
    int BellCount() const;

    // Everything the program wrote to the terminal, byte for byte; OutputSize marks a place in it.
    const std::string& Output() const;
    size_t OutputSize() const;
    const std::string& StandardOutput() const;
    const std::string& StandardError() const;

    bool Ended() const;
    int ExitCode() const;    // -1 unless the program exited by itself
    int TermSignal() const;  // 0 unless a signal ended the program
    // After the end: the alternate screen was left, the cursor is visible, the cursor keys are
    // back in normal mode, and the line discipline (echo, canonical input, signals, CR
    // translation, stripping, parity, output processing) is as it was before the program
    // started. A program killed without giving the terminal back fails this.
    testing::AssertionResult TerminalRestored() const;

private:
    bool ReadingInput() const;
    void Feed(const char* bytes, size_t count);
    void FlushReplies();
    void ReadPipes();
    void Reap();
    void Finish();
    testing::AssertionResult Failure(const std::string& what) const;

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;  // kept open so that the line settings can still be read after the end
    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    bool ended_ = false;
    int status_ = 0;
    termios startTermios_{};
    termios endTermios_{};
    bool endTermiosKnown_ = false;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    std::string output_;
    std::string replies_;  // what the emulated terminal answers (keys, reports), not yet written
    std::string stdout_;
    std::string stderr_;
    bool cursorVisible_ = true;
    int bells_ = 0;

    friend struct PtyCallbacks;
};
