#pragma once
// Who may see the teacher's page: the key, exchanged for a session cookie; a per-session token
// that every change must carry (CSRF); wrong keys slowed down per address. Secrets are compared
// in constant time and never leave this unit except as the cookie and the token.
#include <chrono>
#include <map>
#include <string>
#include <string_view>

inline constexpr const char* TeacherCookieName = "quillora_teacher";

struct TeacherSession {
    std::string csrfToken;
    std::chrono::steady_clock::time_point lastUsed;
};

enum class KeyCheck { Right, Wrong, Wait };

class TeacherAccess {
public:
    explicit TeacherAccess(std::string key) : key_(std::move(key)) {}

    // Checks a key given from address. After a wrong key the address must wait (1 s, doubling
    // with each wrong key in a row, at most 60 s) before its next key is even looked at; the
    // wait left is in waitSeconds.
    KeyCheck CheckKey(std::string_view given, const std::string& address, int& waitSeconds);

    // A new session; returns its cookie value, empty when the random source failed.
    std::string NewSession();

    // The session of a Cookie header, nullptr when it names none (or one gone stale).
    TeacherSession* SessionOf(std::string_view cookieHeader);

    // True when the token is the session's own.
    static bool TokenMatches(const TeacherSession& session, std::string_view token);

private:
    struct Failures {
        int count = 0;
        std::chrono::steady_clock::time_point waitUntil;
    };
    void ForgetOldFailures(std::chrono::steady_clock::time_point now);

    std::string key_;
    std::map<std::string, TeacherSession, std::less<>> sessions_;  // by cookie value
    std::map<std::string, Failures> failures_;                     // by address
};

// The value of the named cookie in a Cookie header; empty when it is not there.
std::string_view CookieValue(std::string_view cookieHeader, std::string_view name);
