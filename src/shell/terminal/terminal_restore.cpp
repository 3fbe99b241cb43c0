#include "shell/terminal/terminal_restore.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

#include "shell/dos.h"
#include "shell/terminal/ncurses_wide.h"
#include "shell/terminal/screen_presenter.h"

bool CursesRunning = false;

namespace {

constexpr int GuardedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int GuardedCount = int(sizeof GuardedSignals / sizeof GuardedSignals[0]);

struct sigaction PreviousActions[GuardedCount];  // set by GuardTerminal, read by RestoreFromSignal
termios SavedModes;                               // set by GuardTerminal, read by RestoreFromSignal
bool ModesSaved = false;                          // set by GuardTerminal, read by RestoreFromSignal
char RestoreSequence[512];                        // set by PrepareSignalRestore, read by RestoreFromSignal
int RestoreLength = 0;                            // set by PrepareSignalRestore, read by RestoreFromSignal
volatile sig_atomic_t FullScreen = 0;             // set by PrepareSignalRestore and RestoreTerminal, read by RestoreFromSignal

// Appends a terminfo string without its padding marks ("$<2>", "$<5*/>"), which are delays a
// terminal of today does not need and would otherwise show as text.
void AppendCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
    for (const char* at = value; *at != 0; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = at + 2;
            while (*end != 0 && *end != '>') ++end;
            if (*end == '>') {
                at = end;
                continue;
            }
        }
        if (RestoreLength < int(sizeof RestoreSequence)) RestoreSequence[RestoreLength++] = *at;
    }
}

bool IsFault(int signalNumber) {
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
}

void RestoreFromSignal(int signalNumber, siginfo_t* info, void*) {
    if (FullScreen) {
        std::atomic_signal_fence(std::memory_order_acquire);
        FullScreen = 0;
        ssize_t written = write(STDOUT_FILENO, RestoreSequence, size_t(RestoreLength));
        (void)written;  // nothing better to do on a terminal that is gone
    }
    // Whatever the moment: newterm changes the modes before it returns, and putting back the
    // modes saved at the start does no harm before that or after endwin.
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    for (int i = 0; i < GuardedCount; ++i) {
        if (GuardedSignals[i] == signalNumber) sigaction(signalNumber, &PreviousActions[i], nullptr);
    }
    // A fault the processor raised happens again on return and meets the old disposition; any
    // other signal is raised again and is delivered to that disposition once this returns.
    if (!IsFault(signalNumber) || info == nullptr || info->si_code <= 0) raise(signalNumber);
}

void RestoreAtExit() { RestoreTerminal(); }

}  // namespace

void GuardTerminal() {
    ModesSaved = tcgetattr(STDIN_FILENO, &SavedModes) == 0;
    struct sigaction action {};
    action.sa_sigaction = RestoreFromSignal;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    for (int i = 0; i < GuardedCount; ++i) {
        sigaction(GuardedSignals[i], nullptr, &PreviousActions[i]);
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (!(PreviousActions[i].sa_flags & SA_SIGINFO) && PreviousActions[i].sa_handler == SIG_IGN) continue;
        sigaction(GuardedSignals[i], &action, nullptr);
    }
    std::atexit(RestoreAtExit);
}

void PrepareSignalRestore() {
    RestoreLength = 0;
    AppendCapability("sgr0");   // plain attributes
    AppendCapability("cnorm");  // the cursor visible in its normal shape
    AppendCapability("rmkx");   // the cursor keys back in normal mode
    AppendCapability("rmcup");  // the normal screen back, as it was before the program
    // The sequence is complete in memory before a handler can see FullScreen set.
    std::atomic_signal_fence(std::memory_order_release);
    FullScreen = 1;
}

void RestoreTerminal() {
    if (CursesRunning) {
        CursesRunning = false;
        endwin();
    }
    // Only now: a signal that comes while endwin is at work still gives the terminal back.
    FullScreen = 0;
}

void Halt(int code) {
    // The last frame reaches the terminal first: the orderly exit clears the screen before it halts.
    if (CursesRunning) PresentScreen();
    RestoreTerminal();
    std::exit(code);
}
