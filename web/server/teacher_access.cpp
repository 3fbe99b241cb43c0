/*
 * Turns a right key into a session cookie and later finds the session again by that cookie.
 * NewSession itself checks no key, so CheckKey must have answered Right first; SessionOf then
 * serves later requests and renews the session's time of use. Sessions and failed keys live in
 * memory only, both bounded in number, so a restart ends the sessions.
 */
#include "teacher_access.h"

#include <algorithm>

#include "class_code.h"
#include "request_route.h"

namespace {

constexpr std::size_t MostSessions = 32;            // the oldest goes when a new one would be more
constexpr std::chrono::hours SessionLife{12};       // unused this long, a session is gone
constexpr std::chrono::seconds LongestWait{60};
constexpr std::size_t MostAddressesRemembered = 4096;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view CookieValue(std::string_view cookieHeader, std::string_view name) {
    while (!cookieHeader.empty()) {
        std::size_t end = cookieHeader.find(';');
        std::string_view pair = Trimmed(cookieHeader.substr(0, end));
        std::size_t equals = pair.find('=');
        // Names are compared whole and with case; the first match wins, and a pair without "=" is
        // passed over.
        if (equals != std::string_view::npos && Trimmed(pair.substr(0, equals)) == name)
            return Trimmed(pair.substr(equals + 1));
        if (end == std::string_view::npos) break;
        cookieHeader.remove_prefix(end + 1);
    }
    return {};
}

KeyCheck TeacherAccess::CheckKey(std::string_view given, const std::string& address, int& waitSeconds) {
    auto now = std::chrono::steady_clock::now();
    ForgetOldFailures(now);
    // Taken after the clean-up, which could otherwise erase the entry this refers to.
    Failures& failures = failures_[address];
    if (now < failures.waitUntil) {
        // Rounded up, so 1.2 s left is told as 2 and a client that waits that long is not early.
        waitSeconds = static_cast<int>(
            std::chrono::ceil<std::chrono::seconds>(failures.waitUntil - now).count());
        return KeyCheck::Wait;
    }
    if (SameSecret(given, key_)) {
        failures_.erase(address);
        return KeyCheck::Right;
    }
    ++failures.count;
    // Wrong keys in a row give 1, 2, 4, 8, 16 and 32 s; the seventh would give 64, which is cut to
    // 60. The shift is capped at 6, so a long row cannot overflow it.
    auto wait = std::min<std::chrono::seconds>(std::chrono::seconds(1LL << std::min(failures.count - 1, 6)),
                                               LongestWait);
    failures.waitUntil = now + wait;
    waitSeconds = static_cast<int>(wait.count());
    return KeyCheck::Wrong;
}

void TeacherAccess::ForgetOldFailures(std::chrono::steady_clock::time_point now) {
    if (failures_.size() < MostAddressesRemembered) return;
    // Addresses whose wait is over start afresh; when every one still waits, the oldest go.
    std::erase_if(failures_, [&](const auto& entry) { return entry.second.waitUntil < now; });
    while (failures_.size() >= MostAddressesRemembered) failures_.erase(failures_.begin());
}

std::string TeacherAccess::NewSession() {
    std::string cookie = NewClassCode() + NewClassCode();
    std::string token = NewClassCode();
    // Two codes must make 64 characters, so a failure of either shows in the length.
    if (cookie.size() != 64 || token.empty()) return {};
    auto now = std::chrono::steady_clock::now();
    std::erase_if(sessions_, [&](const auto& entry) { return now - entry.second.lastUsed > SessionLife; });
    // Room is made before the new session goes in, so it cannot be the one dropped.
    while (sessions_.size() >= MostSessions) {
        auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        sessions_.erase(oldest);
    }
    sessions_[cookie] = TeacherSession{token, now};
    return cookie;
}

TeacherSession* TeacherAccess::SessionOf(std::string_view cookieHeader) {
    std::string_view value = CookieValue(cookieHeader, TeacherCookieName);
    if (value.size() != 64) return nullptr;
    // Looked up by a constant-time comparison with each, not by the map's ordering, which
    // would tell by its timing how much of a guessed value is right.
    auto now = std::chrono::steady_clock::now();
    TeacherSession* found = nullptr;
    for (auto& [cookie, session] : sessions_)
        if (SameSecret(cookie, value)) found = &session;
    // A stale session is only refused here; NewSession is what erases it.
    if (!found || now - found->lastUsed > SessionLife) return nullptr;
    found->lastUsed = now;
    return found;
}

bool TeacherAccess::TokenMatches(const TeacherSession& session, std::string_view token) {
    return SameSecret(session.csrfToken, token);
}
