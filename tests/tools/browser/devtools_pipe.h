#pragma once
// Debian's chromium, headless, driven over its DevTools pipe (fd 3 in, fd 4 out, JSON messages
// ended by NUL): open a page, keep every event it raises, evaluate expressions, take a
// screenshot. A fresh profile per browser, no network services of its own.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class HeadlessBrowser {
public:
    // Starts chromium from PATH; Started() tells whether it came up.
    HeadlessBrowser();
    // Closes the browser, waits for it and removes its profile.
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    bool Started() const { return child_ > 0 && !session_.empty(); }

    // Loads the URL in the page and waits for its load event; false on a timeout.
    bool Open(const std::string& url);

    // The value of a JavaScript expression evaluated in the page (null on failure).
    nlohmann::json Evaluate(const std::string& expression);

    // The PNG of the whole page at the given width, its bytes ("" on failure).
    std::string Screenshot(int width);

    // A PDF of the page printed on US Letter unless the page's own @page rule asks for another
    // size, its bytes ("" on failure).
    std::string Print();

    // Every event the page raised since the last Open, in order.
    const std::vector<nlohmann::json>& Events() const { return events_; }

private:
    nlohmann::json Call(const std::string& method, const nlohmann::json& params, bool inPage = true);
    bool Receive(std::chrono::steady_clock::time_point deadline, nlohmann::json& message);

    pid_t child_ = -1;
    int toBrowser_ = -1, fromBrowser_ = -1;
    std::string profile_;
    std::string session_;
    std::string pending_;  // bytes read past the last whole message
    int nextId_ = 1;
    std::vector<nlohmann::json> events_;
};

// Standard base64 decoding, as the protocol sends binary data.
std::string FromBase64(const std::string& text);
