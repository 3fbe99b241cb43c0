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

// Every signal whose default action ends the process, SIGKILL aside (it cannot be caught), and
// the real-time signals besides (GuardTerminal adds them: their numbers are known only when the
// program runs). SIGXFSZ and SIGPIPE belong here too: the critical-error trap takes them over
// while it is in, and puts this guard back when it is removed, so before and after it they end
// the program with the terminal given back like the others.
constexpr int GuardedSignals[] = {
    SIGHUP,    // the terminal went away
    SIGINT,    // Ctrl-C arrives as a key in raw mode; this is one sent by kill
    SIGQUIT,
    SIGILL,
    SIGTRAP,
    SIGABRT,
    SIGBUS,
    SIGFPE,
    SIGUSR1,
    SIGSEGV,
    SIGUSR2,
    SIGPIPE,
    SIGALRM,
    SIGTERM,
    SIGSTKFLT,
    SIGXCPU,   // past the CPU time limit
    SIGXFSZ,   // past the file size limit
    SIGVTALRM,
    SIGPROF,
    SIGIO,
    SIGPWR,
    SIGSYS,
};

struct sigaction PreviousActions[NSIG];           // by number; set by GuardTerminal, read by GiveTerminalBack
termios SavedModes;                               // set by GuardTerminal, read by GiveTerminalBack, RestoreTerminal
bool ModesSaved = false;                          // set by GuardTerminal, read by GiveTerminalBack, RestoreTerminal
char RestoreSequence[512];                        // set by PrepareSignalRestore, read by GiveTerminalBack
int RestoreLength = 0;                            // set by PrepareSignalRestore, read by GiveTerminalBack
volatile sig_atomic_t FullScreen = 0;             // set by PrepareSignalRestore, RestoreTerminal; read by handlers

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

// The faults the processor raises when an instruction cannot go on: returning from the handler
// runs the instruction again.
bool IsFault(int signalNumber) {
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
}

// Writes what leaves the full screen, puts back the modes and the signal's earlier disposition.
void GiveTerminalBack(int signalNumber) {
    if (FullScreen) {
        std::atomic_signal_fence(std::memory_order_acquire);
        FullScreen = 0;
        ssize_t written = write(STDOUT_FILENO, RestoreSequence, size_t(RestoreLength));
        (void)written;  // nothing better to do on a terminal that is gone
    }
    // Whatever the moment: newterm changes the modes before it returns, and putting back the
    // modes saved at the start does no harm before that or after endwin.
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    sigaction(signalNumber, &PreviousActions[signalNumber], nullptr);
}

// A signal that is not a fault is raised again, and is delivered to the earlier disposition once
// this returns. A plain handler, so that the critical-error vector, which keeps plain handlers,
// can take it off SIGXFSZ and SIGPIPE and put it back.
void RestoreFromSignal(int signalNumber) {
    GiveTerminalBack(signalNumber);
    raise(signalNumber);
}

// A fault the processor raised happens again on return and meets the earlier disposition; one
// sent by kill or raise is raised again.
void RestoreFromFault(int signalNumber, siginfo_t* info, void*) {
    GiveTerminalBack(signalNumber);
    if (info == nullptr || info->si_code <= 0) raise(signalNumber);
}

// Installs the guard on the signal, unless whoever started the program had it ignored (nohup).
void Guard(int signalNumber) {
    sigaction(signalNumber, nullptr, &PreviousActions[signalNumber]);
    const struct sigaction& previous = PreviousActions[signalNumber];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    if (IsFault(signalNumber)) {
        action.sa_sigaction = RestoreFromFault;
        action.sa_flags = SA_SIGINFO;
    } else {
        action.sa_handler = RestoreFromSignal;
    }
    sigfillset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void RestoreAtExit() { RestoreTerminal(); }

}  // namespace

void GuardTerminal() {
    ModesSaved = tcgetattr(STDIN_FILENO, &SavedModes) == 0;
    for (int signalNumber : GuardedSignals) Guard(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Guard(signalNumber);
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
    // endwin puts back the modes ncurses found, which the start had let 8 bits through; the
    // terminal's own are the ones saved before.
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
    // Only now: a signal that comes while endwin is at work still gives the terminal back.
    FullScreen = 0;
}

void Halt(int code) {
    // The last frame reaches the terminal first: the orderly exit clears the screen before it halts.
    if (CursesRunning) PresentScreen();
    RestoreTerminal();
    std::exit(code);
}
