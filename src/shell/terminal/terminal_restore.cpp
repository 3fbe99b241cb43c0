#include "shell/terminal/terminal_restore.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "shell/dos.h"
#include "shell/terminal/screen_presenter.h"
#include "shell/terminal/terminal_capabilities.h"
#include "shell/terminal/terminal_output.h"

bool FullScreenRunning = false;
termios SavedModes;
bool ModesSaved = false;

namespace {

// The signals whose default action ends the program and that a handler can catch.
constexpr int GuardedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int GuardedCount = int(sizeof GuardedSignals / sizeof GuardedSignals[0]);

struct sigaction PreviousActions[GuardedCount];  // set by GuardTerminal, read by RestoreFromSignal
char RestoreSequence[512];                        // set by PrepareRestoreSequence, read by WriteRestore
int RestoreLength = 0;                            // set by PrepareRestoreSequence, read by WriteRestore
volatile sig_atomic_t FullScreen = 0;             // set by PrepareRestoreSequence and WriteRestore

void AppendRestore(const char* bytes) {
    if (bytes == nullptr) return;
    for (const char* at = bytes; *at != 0; ++at) {
        if (RestoreLength < int(sizeof RestoreSequence)) RestoreSequence[RestoreLength++] = *at;
    }
}

// Only async-signal-safe calls: a signal handler runs this too.
void WriteRestore() {
    if (FullScreen) {
        std::atomic_signal_fence(std::memory_order_acquire);
        FullScreen = 0;
        ssize_t written = write(STDOUT_FILENO, RestoreSequence, size_t(RestoreLength));
        (void)written;  // nothing better to do on a terminal that is gone
    }
    // Whatever the moment: putting back the modes saved at the start does no harm before they
    // were changed.
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
}

}  // namespace

void GiveTerminalBackForStop() {
    if (!FullScreen) return;
    ssize_t written = write(STDOUT_FILENO, RestoreSequence, size_t(RestoreLength));
    (void)written;
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
}

namespace {

bool IsFault(int signalNumber) {
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
}

void RestoreFromSignal(int signalNumber, siginfo_t* info, void*) {
    WriteRestore();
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

void Halt(int code) {
    // The last frame reaches the terminal first: the orderly exit clears the screen before it halts.
    if (FullScreenRunning) PresentScreen();
    RestoreTerminal();
    std::exit(code);
}
