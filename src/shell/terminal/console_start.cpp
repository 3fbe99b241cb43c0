// console.h's StartConsole on a terminal: ncursesw comes up in raw mode with the PC's keys,
// the colours the terminal has, and the guard that gives the terminal back on every way out.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "shell/console.h"
#include "shell/dos.h"
#include "shell/terminal/key_sequences.h"
#include "shell/terminal/ncurses_wide.h"
#include "shell/terminal/screen_presenter.h"
#include "shell/terminal/terminal_restore.h"
#include "shell/terminal/terminal_type.h"
#include "shell/terminal/text_console.h"

namespace {

// NO_COLOR set to anything but the empty text asks for no colours.
bool ColoursRefused() {
    const char* noColour = std::getenv("NO_COLOR");
    return noColour != nullptr && noColour[0] != 0;
}

ColourDepth StartColours() {
    if (!has_colors() || ColoursRefused() || start_color() != OK) return MonochromeDisplay;
    // 16 foregrounds on 8 backgrounds need 128 pairs besides pair 0.
    if (COLORS >= 16 && COLOR_PAIRS > 128) return SixteenColours;
    if (COLORS >= 8 && COLOR_PAIRS >= 64) return EightColours;
    return MonochromeDisplay;
}

[[noreturn]] void RefuseTerminalType(const char* type) {
    std::fprintf(stderr, "quillora: TERM=%s is a terminal type this system does not know\n", type);
    Halt(1);
}

// ncurses looks at the terminal's stripping and character size once, when it starts, and from
// then on cuts every key to 7 bits if they would not let 8 through: with `stty istrip` a typed
// "Ã" (C3h 83h) would arrive as "C" and Ctrl-C. So 8 bits go through before it looks; the guard
// saved the modes before this, and RestoreTerminal and the signal handlers put those back.
void LetEightBitsThrough() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~tcflag_t(ISTRIP);
    modes.c_cflag = (modes.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

// The rest of raw mode, which ncurses' raw() leaves as the terminal had it: INLCR and IGNCR
// would change Enter, a break or a parity mark would put bytes of its own among the keys, and
// output processing would still turn line feeds into two bytes. ncurses keeps the result as the
// program's mode.
void ClearCookedInput() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    cfmakeraw(&modes);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0) def_prog_mode();
}

}  // namespace

void StartConsole() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("quillora: standard input and output must be a terminal\n", stderr);
        Halt(1);
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || type[0] == 0) {
        std::fputs("quillora: TERM is not set (set it to the terminal's type, e.g. xterm-256color)\n", stderr);
        Halt(1);
    }
    if (TerminalLacksCursorAddressing(type)) {
        std::fprintf(stderr,
                     "quillora: TERM=%s cannot move the cursor; a full-screen terminal is needed "
                     "(e.g. xterm-256color)\n", type);
        Halt(1);
    }
    // ncursesw writes UTF-8 only with the character type of the environment. The other
    // categories stay "C", so that numbers are written with a decimal point everywhere.
    std::setlocale(LC_CTYPE, "");
    bool unicodeGlyphs = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    GuardTerminal();
    // The size is the terminal's own: LINES or COLUMNS left in the environment would override
    // it and keep ncurses from following a resize.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (!TerminalTypeKnown(type)) RefuseTerminalType(type);
    LetEightBitsThrough();
    // newterm, unlike initscr, comes back with NULL on an unknown type instead of exiting.
    if (newterm(nullptr, stdout, stdin) == nullptr) RefuseTerminalType(type);
    CursesRunning = true;
    // Ready before the first escape sequence leaves ncurses' buffer (keypad flushes it).
    PrepareSignalRestore();
    raw();                  // Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z arrive as keys, not as signals
    noecho();               // keys are not echoed
    nonl();                 // Enter gives 13, not 10
    ClearCookedInput();     // the rest of raw mode: no CR/LF changes, no break or parity marks
    keypad(stdscr, TRUE);   // cursor and function keys decoded (and application cursor mode)
    set_escdelay(25);       // a lone Esc arrives within 25 ms; after newterm, or ESCDELAY wins
    typeahead(-1);          // every refresh completes, even with keys waiting
    DefineMissingKeys();

    ColourDepth depth = StartColours();
    DisplayVideoMode = depth == MonochromeDisplay ? 7 : 3;
    PrepareScreenPresenter(depth, unicodeGlyphs);
    ClearScreen();
}
