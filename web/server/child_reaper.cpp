/*
 * Matches each ended child to its watcher in either order: a status that comes before Watch is
 * kept until Watch asks for it.
 */
#include "child_reaper.h"

#include <sys/wait.h>

ChildReaper::ChildReaper(boost::asio::io_context& context) : childSignal_(context, SIGCHLD) {
    WaitForSignal();
}

void ChildReaper::Watch(pid_t pid, std::function<void(int)> ended) {
    auto early = endedUnwatched_.find(pid);
    if (early != endedUnwatched_.end()) {
        int status = early->second;
        endedUnwatched_.erase(early);
        ended(status);
        return;
    }
    watched_[pid] = std::move(ended);
}

void ChildReaper::CollectEnded() {
    for (;;) {
        int status = 0;
        // One SIGCHLD may stand for several children, so this repeats until waitpid returns 0
        // (none ended yet) or -1 (none left).
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0) return;
        auto found = watched_.find(pid);
        if (found == watched_.end()) {
            endedUnwatched_[pid] = status;
            continue;
        }
        std::function<void(int)> ended = std::move(found->second);
        // Removed before the call, so the callback may itself call Watch.
        watched_.erase(found);
        ended(status);
    }
}

void ChildReaper::WaitForSignal() {
    childSignal_.async_wait([this](const boost::system::error_code& error, int) {
        if (error) return;
        CollectEnded();
        WaitForSignal();
    });
}
