#pragma once
// The connections that are not (yet) sessions: at most a number in all and, unless the teacher
// turns it off, at most a number from one address. A newcomer always gets in; to make room the
// longest-waiting connection of its own address goes first (when that address is at its cap),
// else the longest-waiting of all. A slow or silent crowd thus only ever pushes out itself, and
// a request that completes in time is served.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class WaitingConnections {
public:
    using Ticket = std::uint64_t;

    // perAddress 0: no cap for one address, only the one for all.
    WaitingConnections(int capacity, int perAddress) : capacity_(capacity), perAddress_(perAddress) {}

    // Takes in a connection from address; drop() is called if it must later make room for
    // another. May call drop() of one waiting connection before it returns.
    Ticket Enter(const std::string& address, std::function<void()> drop);

    // The connection has become a session or has ended; a ticket already dropped is ignored.
    void Leave(Ticket ticket);

    int Count() const { return static_cast<int>(waiting_.size()); }
    int CountFrom(const std::string& address) const;
    unsigned long Dropped() const { return dropped_; }

private:
    struct Waiting {
        std::string address;
        std::function<void()> drop;
    };
    void DropOne(Ticket ticket);

    int capacity_;
    int perAddress_;
    Ticket next_ = 1;                // tickets grow with arrival: the smallest waited longest
    std::map<Ticket, Waiting> waiting_;
    std::map<std::string, std::set<Ticket>> byAddress_;
    unsigned long dropped_ = 0;
};
