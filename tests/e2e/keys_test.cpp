// Keys as a terminal sends them, read back as the PC's key codes by the driver: plain keys give
// their code, the cursor and function keys 0 and their scan code (already pending behind the
// 0), Backspace 8 however the terminal sends it, a lone Esc 27, UTF-8 its code page 437 code;
// bytes that are not UTF-8 are dropped without holding up the keys after them.
#include <functional>
#include <string>

#include "driver_session.h"

namespace {

struct KeyCase {
    const char* name;
    std::function<void(PtyTerminal&)> send;
    const char* codes;  // as the driver shows them; every case counts as one key read, so a
                        // character without a code must add nothing before the key after it
};

std::function<void(PtyTerminal&)> Key(PtyKey key) {
    return [key](PtyTerminal& terminal) { terminal.SendKey(key); };
}
std::function<void(PtyTerminal&)> Text(std::string text) {
    return [text](PtyTerminal& terminal) { terminal.SendText(text); };
}
std::function<void(PtyTerminal&)> Ctrl(char letter) {
    return [letter](PtyTerminal& terminal) { terminal.SendCtrl(letter); };
}
std::function<void(PtyTerminal&)> Bytes(std::string bytes) {
    return [bytes](PtyTerminal& terminal) { terminal.SendBytes(bytes); };
}

TEST(PlatformKeys, EachKeyGivesItsPcCodes) {
    const KeyCase cases[] = {
        {"Up", Key(PtyKey::Up), "0 72"},
        {"Down", Key(PtyKey::Down), "0 80"},
        {"Left", Key(PtyKey::Left), "0 75"},
        {"Right", Key(PtyKey::Right), "0 77"},
        {"Home", Key(PtyKey::Home), "0 71"},
        {"End", Key(PtyKey::End), "0 79"},
        {"PgUp", Key(PtyKey::PageUp), "0 73"},
        {"PgDn", Key(PtyKey::PageDown), "0 81"},
        {"Ins", Key(PtyKey::Insert), "0 82"},
        {"Delete", Key(PtyKey::Delete), "0 83"},
        {"F1", Key(PtyKey::F1), "0 59"},
        {"F5", Key(PtyKey::F5), "0 63"},
        {"F10", Key(PtyKey::F10), "0 68"},
        {"Enter", Key(PtyKey::Enter), "13"},
        {"Backspace as 127", Key(PtyKey::Backspace), "8"},
        {"Backspace as ^H", Ctrl('h'), "8"},
        {"lone Esc", Key(PtyKey::Escape), "27"},
        {"Tab", Key(PtyKey::Tab), "9"},
        {"letter", Text("a"), "97"},
        {"capital", Text("Z"), "90"},
        {"digit", Text("4"), "52"},
        {"Ctrl-S, no flow control", Ctrl('s'), "19"},
        {"Ctrl-Q", Ctrl('q'), "17"},
        {"Ctrl-Z, no suspend", Ctrl('z'), "26"},
        {"UTF-8 e acute", Text("é"), "130"},
        {"UTF-8 Greek Omega", Text("Ω"), "234"},
        {"UTF-8 box corner", Text("╔"), "201"},
        {"a character without a code, then z", Text("€z"), "122"},
        {"a byte that is never UTF-8, then z", Bytes("\xff" "z"), "122"},
        {"a stray continuation byte, then z", Bytes("\x80" "z"), "122"},
        {"a character cut short, then z", Bytes("\xc3" "z"), "122"},
        {"a character cut short by another", Bytes("\xe2\x95" "\xc3\xa9"), "130"},
        // Characters whose code page 437 code is a control: only the keys themselves give those.
        {"a heart (code 3, Ctrl-C's), then z", Text("♥z"), "122"},
        {"a left arrow glyph (code 27, Esc's), then z", Text("←z"), "122"},
        {"an eighth note (code 13, Enter's), then z", Text("♪z"), "122"},
        {"an inverse bullet (code 8, Backspace's), then z", Text("◘z"), "122"},
        {"a section sign (code 21), then z", Text("§z"), "122"},
        {"a house (code 127), then z", Text("⌂z"), "122"},
        {"a C1 control in UTF-8, then z", Bytes("\xc2\x9b" "z"), "122"},
        {"Up in normal cursor mode", Bytes("\x1b[A"), "0 72"},
        {"Home of the Linux console", Bytes("\x1b[1~"), "0 71"},
        {"F1 of rxvt", Bytes("\x1b[11~"), "0 59"},
    };
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    int count = 0;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.send(terminal);
        ++count;
        ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY " + std::to_string(count) + ": " + c.codes));
    }
    // Nothing more came than one entry per case: no key was doubled or left behind.
    terminal.SendText("x");
    EXPECT_TRUE(terminal.WaitForRow(KeyRow, "KEY " + std::to_string(count + 1) + ": 120"));
}

// Without a UTF-8 locale the terminal's keys still arrive. ncurses' own decoding (get_wch) takes
// a byte above 127 there for the start of a character that never ends, and holds up every key
// after it until its buffer is full and the read fails, which looks like the end of input.
TEST(PlatformKeys, InACLocaleKeysBeyondAsciiKeepTheKeyboardGoing) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions({"LC_ALL=C"})));
    terminal.SendText("é");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 130"));
    terminal.SendBytes("\xe9");  // é in Latin-1, which is not UTF-8
    terminal.SendText("z");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 2: 122"));
}

// A terminal set to strip the eighth bit (`stty istrip`) would turn "Ã" (C3h 83h) into "C" and
// Ctrl-C; the program reads 8-bit input while it runs and leaves the setting as it found it.
TEST(PlatformKeys, WithStrippingSetBeforehandKeysArriveWhole) {
    PtyTerminal terminal;
    PtyOptions options = DriverOptions();
    options.inputFlags = ISTRIP;
    ASSERT_TRUE(StartDriver(terminal, options));
    terminal.SendText("Ã");  // no code page 437 code: dropped, and no break
    terminal.SendText("é");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 1: 130"));
    terminal.SendText("q");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_TRUE(terminal.TerminalRestored());  // ISTRIP among what it checks
}

TEST(PlatformKeys, KeysTypedDuringATonesDelayWaitTheirTurn) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartDriver(terminal, DriverOptions()));
    terminal.SendText("t");
    terminal.SendKey(PtyKey::Up);
    terminal.SendText("b");
    ASSERT_TRUE(terminal.WaitForRow(KeyRow, "KEY 3: 98"));
    EXPECT_EQ(terminal.RowText(ToneRow).substr(0, 8), "TONE 1: ");
}

}  // namespace
