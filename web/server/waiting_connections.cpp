/*
 * Keeps each connection in two ordered indexes, by ticket and by address, which Enter and Leave
 * change together, so the longest-waiting one is simply the first key.
 */
#include "waiting_connections.h"

WaitingConnections::Ticket WaitingConnections::Enter(const std::string& address, std::function<void()> drop) {
    auto own = byAddress_.find(address);
    if (perAddress_ > 0 && own != byAddress_.end() && static_cast<int>(own->second.size()) >= perAddress_)
        DropOne(*own->second.begin());
    else if (Count() >= capacity_ && !waiting_.empty())
        DropOne(waiting_.begin()->first);
    Ticket ticket = next_++;
    waiting_.emplace(ticket, Waiting{address, std::move(drop)});
    byAddress_[address].insert(ticket);
    return ticket;
}

void WaitingConnections::Leave(Ticket ticket) {
    auto found = waiting_.find(ticket);
    if (found == waiting_.end()) return;
    auto own = byAddress_.find(found->second.address);
    own->second.erase(ticket);
    // Addresses with nothing waiting are removed, so the map does not grow with past visitors.
    if (own->second.empty()) byAddress_.erase(own);
    waiting_.erase(found);
}

int WaitingConnections::CountFrom(const std::string& address) const {
    auto own = byAddress_.find(address);
    return own == byAddress_.end() ? 0 : static_cast<int>(own->second.size());
}

void WaitingConnections::DropOne(Ticket ticket) {
    auto found = waiting_.find(ticket);
    if (found == waiting_.end()) return;
    // Moved out and called last, when both indexes are already consistent: drop() may then call
    // Leave for its own ticket, which finds nothing.
    std::function<void()> drop = std::move(found->second.drop);
    Leave(ticket);
    ++dropped_;
    if (drop) drop();
}
