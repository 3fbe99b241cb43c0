#pragma once
// Collects every child the server started as soon as it ends (SIGCHLD), so none stays a
// zombie, and tells the session that watches it how it ended.
#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <functional>
#include <map>

class ChildReaper {
public:
    explicit ChildReaper(boost::asio::io_context& context);

    // Calls ended(waitStatus) once pid has ended and been collected.
    void Watch(pid_t pid, std::function<void(int)> ended);

    // Collects every child that has ended, now; the SIGCHLD handler does the same.
    void CollectEnded();

private:
    void WaitForSignal();

    boost::asio::signal_set childSignal_;
    std::map<pid_t, std::function<void(int)>> watched_;
    std::map<pid_t, int> endedUnwatched_;  // ended before Watch was called
};
