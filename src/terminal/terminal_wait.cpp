#include "terminal/terminal_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

volatile sig_atomic_t ResizeArrived = 0;  // set by NoteResize, read and cleared by TakeResize
sigset_t WaitMask;                        // set by PrepareTerminalWait: the mask inside ppoll

void NoteResize(int) { ResizeArrived = 1; }

}  // namespace

void PrepareTerminalWait() {
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait must end, not start again
    sigaction(SIGWINCH, &action, nullptr);
    // Outside the wait the signal waits blocked, so a resize that comes just before ppoll is not
    // missed: ppoll unblocks it and returns at once.
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &WaitMask);
    sigdelset(&WaitMask, SIGWINCH);
}

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

WaitResult WaitForTerminal(long long deadlineNs, bool watchInput) {
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadlineNs >= 0) {
        long long left = deadlineNs == 0 ? 0 : deadlineNs - MonotonicNs();
        if (left < 0) left = 0;
        timeout.tv_sec = time_t(left / 1000000000LL);
        timeout.tv_nsec = long(left % 1000000000LL);
        limit = &timeout;
    }
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    int ready = ppoll(&input, watchInput ? 1 : 0, limit, &WaitMask);
    if (ready > 0) return InputArrived;
    if (ready == 0) return DeadlineCame;
    if (errno == EINTR) return WaitWoken;
    // Anything else is a terminal that is gone: the read that follows sees it and ends the program.
    return InputArrived;
}

bool TakeResize() {
    if (!ResizeArrived) return false;
    ResizeArrived = 0;
    return true;
}
