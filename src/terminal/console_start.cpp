// console.h's StartConsole on a terminal: the terminal's description from terminfo, the line
// settings for raw keys, the colours the terminal has, the tones, the waits, and the guard that
// gives the terminal back on every way out. ncurses' screen library is not started: the frame
// writer sends its own bytes (screen_presenter.h).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "terminal/key_sequences.h"
#include "terminal/progress_report.h"
#include "terminal/screen_presenter.h"
#include "terminal/suspend_resume.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminal_type.h"
#include "terminal/terminal_wait.h"
#include "platform/console_state.h"
#include "terminal/tone_style.h"

namespace {

// NO_COLOR set to anything but the empty text asks for no colours.
bool ColoursRefused() {
    const char* noColour = std::getenv("NO_COLOR");
    return noColour != nullptr && noColour[0] != 0;
}

// A terminal that cannot set both colours of a cell draws as a monochrome display.
ColourDepth ColourDepthOfTerminal() {
    if (ColoursRefused() || CapabilityText("setaf") == nullptr || CapabilityText("setab") == nullptr) {
        return MonochromeDisplay;
    }
    int colours = CapabilityNumber("colors");
    if (colours >= 16) return SixteenColours;
    if (colours >= 8) return EightColours;
    return MonochromeDisplay;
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
    // UTF-8 glyphs only with the character type of the environment. The other categories stay
    // "C", so that numbers are written with a decimal point everywhere.
    std::setlocale(LC_CTYPE, "");
    bool unicodeGlyphs = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    GuardTerminal();
    if (!TerminalTypeKnown(type)) {
        std::fprintf(stderr, "quillora: TERM=%s is a terminal type this system does not know\n", type);
        Halt(1);
    }
    if (TerminalLacksCursorAddressing()) {
        std::fprintf(stderr,
                     "quillora: TERM=%s cannot move the cursor; a full-screen terminal is needed "
                     "(e.g. xterm-256color)\n", type);
        Halt(1);
    }
    PrepareKeySequences();
    ColourDepth depth = ColourDepthOfTerminal();
    DisplayVideoMode = depth == MonochromeDisplay ? 7 : 3;
    ChooseToneStyle(type);
    ChooseProgressReport();

    // Armed before the first byte goes out or a setting changes.
    PrepareRestoreSequence(ToneDefaults());
    FullScreenRunning = true;
    if (ModesSaved) EnterProgramModes(SavedModes);
    PrepareTerminalWait();
    GuardStops();
    PrepareScreenPresenter(depth, unicodeGlyphs);
    ClearScreen();
}
