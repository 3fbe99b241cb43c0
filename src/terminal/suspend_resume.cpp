#include "terminal/suspend_resume.h"

#include <cerrno>
#include <csignal>

#include "terminal/terminal_restore.h"

namespace {

volatile sig_atomic_t Continued = 0;  // set by StopHere, read and cleared by TakeContinue
struct sigaction StopAction;          // set by GuardStops

void StopHere(int) {
    int savedErrno = errno;
    GiveTerminalBackForStop();
    // Stopped by the default action, here: the handler's own signal is blocked while it runs.
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Continued.
    sigaction(SIGTSTP, &StopAction, nullptr);
    Continued = 1;
    errno = savedErrno;
}

}  // namespace

void GuardStops() {
    struct sigaction previous {};
    sigaction(SIGTSTP, nullptr, &previous);
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
    StopAction = {};
    StopAction.sa_handler = StopHere;
    sigemptyset(&StopAction.sa_mask);
    StopAction.sa_flags = 0;  // no SA_RESTART: a wait ends, and the screen is painted again
    sigaction(SIGTSTP, &StopAction, nullptr);
}

bool TakeContinue() {
    if (!Continued) return false;
    Continued = 0;
    return true;
}
