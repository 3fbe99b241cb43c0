#include "terminal/terminal_restore.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/dos.h"
#include "terminal/screen_presenter.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_output.h"

bool FullScreenRunning = false;
termios SavedModes;
bool ModesSaved = false;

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

struct sigaction PreviousActions[NSIG];  // by number; set by Guard, read by GiveTerminalBack
char RestoreSequence[512];               // set by PrepareRestoreSequence, read by WriteRestore
int RestoreLength = 0;                   // set by PrepareRestoreSequence, read by WriteRestore
volatile sig_atomic_t FullScreen = 0;    // set by PrepareRestoreSequence and WriteRestore, read by the handlers

void AppendRestore(const char* bytes) {
    if (bytes == nullptr) return;
    for (const char* at = bytes; *at != 0; ++at) {
        if (RestoreLength < int(sizeof RestoreSequence)) RestoreSequence[RestoreLength++] = *at;
    }
}

// Sends the prepared sequence and puts back the modes saved at the start (whatever the moment:
// that does no harm before they were changed). Only async-signal-safe calls.
void SendRestoreAndModes() {
    ssize_t written = write(STDOUT_FILENO, RestoreSequence, size_t(RestoreLength));
    (void)written;  // nothing better to do on a terminal that is gone
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
}

// The way back, once: the signal handlers run this too.
void WriteRestore() {
    if (FullScreen) {
        std::atomic_signal_fence(std::memory_order_acquire);
        FullScreen = 0;
        SendRestoreAndModes();
    } else if (ModesSaved) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
    }
}

// The faults the processor raises when an instruction cannot go on: returning from the handler
// runs the instruction again.
bool IsFault(int signalNumber) {
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
}

// Gives the terminal back and puts back the signal's earlier disposition.
void GiveTerminalBack(int signalNumber) {
    WriteRestore();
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

void PrepareRestoreSequence(const char* toneDefaults) {
    RestoreLength = 0;
    AppendRestore(CapabilityText("sgr0"));   // plain attributes
    AppendRestore(CapabilityText("cnorm"));  // the cursor visible in its normal shape
    AppendRestore(CapabilityText("rmkx"));   // the cursor keys back in normal mode
    AppendRestore(CapabilityText("rmcup"));  // the normal screen back, as it was before the program
    AppendRestore(toneDefaults);             // the bell's own pitch and length
    // The sequence is complete in memory before a handler can see FullScreen set.
    std::atomic_signal_fence(std::memory_order_release);
    FullScreen = 1;
}

void RestoreTerminal() {
    FullScreenRunning = false;
    // What the last frame left unsent goes first, then the way back.
    if (FullScreen) FlushOutput();
    WriteRestore();
}

void GiveTerminalBackForStop() {
    if (FullScreen) SendRestoreAndModes();
}

void Halt(int code) {
    // The last frame reaches the terminal first: the orderly exit clears the screen before it halts.
    if (FullScreenRunning) PresentScreen();
    RestoreTerminal();
    std::exit(code);
}
