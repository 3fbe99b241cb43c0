/*
 * Counts running sessions in all and per address; Leave may be called only for a place taken.
 */
#include "session_limits.h"

std::string SessionLimits::TryEnter(const std::string& address) {
    if (running_ >= maxSessions_) return "The class is full: please try again later.";
    if (perAddress_ > 0 && byAddress_[address] >= perAddress_)
        return "Too many sessions from this computer: please close one first.";
    ++running_;
    ++byAddress_[address];
    return {};
}

void SessionLimits::Leave(const std::string& address) {
    --running_;
    auto found = byAddress_.find(address);
    // An address without sessions left drops out of the map.
    if (found != byAddress_.end() && --found->second <= 0) byAddress_.erase(found);
}
