#pragma once
// How many sessions may run: at most a number in all, and at most a number from one address
// when the teacher asks for that.
#include <map>
#include <string>

class SessionLimits {
public:
    SessionLimits(int maxSessions, int perAddress) : maxSessions_(maxSessions), perAddress_(perAddress) {}

    // Takes a place for a session from address; returns the refusal to show, empty when taken.
    std::string TryEnter(const std::string& address);

    // Gives back a place that TryEnter took.
    void Leave(const std::string& address);

    int Running() const { return running_; }

private:
    int maxSessions_;
    int perAddress_;  // 0: no limit per address
    int running_ = 0;
    std::map<std::string, int> byAddress_;
};
