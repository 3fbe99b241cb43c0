/*
 * Runs chromium as a child process and talks to it over two pipes. The constructor starts it,
 * opens a page and keeps that page's session id, which Call adds to requests meant for the page.
 * Call sends one request, then reads through Receive until the reply with its id comes, storing
 * the events it meets in events_, where Open looks for the load event. Bytes read too far wait in
 * pending_.
 */
#include "devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr auto CallTimeout = std::chrono::seconds(30);

}  // namespace

HeadlessBrowser::HeadlessBrowser() {
    char profile[] = "/tmp/quillora-chromium-XXXXXX";
    if (!mkdtemp(profile)) return;
    profile_ = profile;
    int commands[2], replies[2];
    // Close-on-exec keeps the parent's pipe ends out of chromium; dup2 leaves the flag off on 3
    // and 4, so those stay open.
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
        // The browser reads commands on fd 3 and writes replies on fd 4.
        int in = fcntl(commands[0], F_DUPFD, 10), out = fcntl(replies[1], F_DUPFD, 10);
        // The copies lie at 10 or above because the pipes may already sit on 3 and 4: if
        // commands[0] were 3, dup2(3, 3) would change nothing and exec would close it.
        dup2(in, 3);
        dup2(out, 4);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::string userData = "--user-data-dir=" + profile_;
        std::vector<const char*> argv = {"chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                         "--disable-background-networking", "--disable-component-update",
                                         "--disable-sync", "--remote-debugging-pipe", userData.c_str()};
        if (geteuid() == 0) argv.push_back("--no-sandbox");  // chromium refuses root otherwise
        argv.push_back("about:blank");
        argv.push_back(nullptr);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(commands[0]);
    close(replies[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = replies[0];
    if (child_ < 0) return;
    nlohmann::json target = Call("Target.createTarget", {{"url", "about:blank"}}, false);
    if (!target.contains("targetId")) return;
    nlohmann::json attached =
        Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, false);
    if (!attached.contains("sessionId")) return;
    session_ = attached["sessionId"];
    // Without Page.enable no load event would arrive for Open, and without the others no console
    // or network events.
    for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable", "Network.enable"}) Call(domain, {});
}

HeadlessBrowser::~HeadlessBrowser() {
    if (child_ > 0) {
        if (toBrowser_ >= 0) Call("Browser.close", {}, false);
        close(toBrowser_);
        // Give it a few seconds to go by itself, then end it.
        for (int i = 0; i < 50 && waitpid(child_, nullptr, WNOHANG) == 0; ++i) usleep(100000);
        // If the loop has already reaped the child, waitpid gives -1 here, not 0, and the kill is
        // skipped; 0 means it still runs after about 5 seconds (50 waits of 0.1).
        if (waitpid(child_, nullptr, WNOHANG) == 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    if (fromBrowser_ >= 0) close(fromBrowser_);
    std::error_code ignored;
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
}

// Hands over one message per call. A read may bring several: after A, zero byte, B, it returns A
// and leaves B in pending_. False means a timeout, a failed or ended pipe, or a message that is
// not valid JSON.
bool HeadlessBrowser::Receive(std::chrono::steady_clock::time_point deadline, nlohmann::json& message) {
    for (;;) {
        size_t end = pending_.find('\0');
        if (end != std::string::npos) {
            message = nlohmann::json::parse(pending_.substr(0, end), nullptr, false);
            pending_.erase(0, end + 1);
            return !message.is_discarded();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{fromBrowser_, POLLIN, 0};
        if (poll(&fd, 1, int(left.count())) <= 0) return false;
        char buffer[65536];
        ssize_t count = read(fromBrowser_, buffer, sizeof buffer);
        if (count <= 0) return false;
        pending_.append(buffer, size_t(count));
    }
}

nlohmann::json HeadlessBrowser::Call(const std::string& method, const nlohmann::json& params, bool inPage) {
    int id = nextId_++;
    // An argument of {} arrives as null but is sent as an empty object.
    nlohmann::json request = {{"id", id}, {"method", method}, {"params", params.is_null() ? nlohmann::json::object() : params}};
    if (inPage) request["sessionId"] = session_;
    std::string text = request.dump();
    text += '\0';
    for (size_t sent = 0; sent < text.size();) {
        ssize_t count = write(toBrowser_, text.data() + sent, text.size() - sent);
        if (count <= 0) return nullptr;
        sent += size_t(count);
    }
    auto deadline = std::chrono::steady_clock::now() + CallTimeout;
    nlohmann::json message;
    while (Receive(deadline, message)) {
        // An error reply has no result and gives null, just as a timeout does. A reply with
        // another id is dropped.
        if (message.contains("id") && message["id"] == id) return message.value("result", nlohmann::json());
        if (message.contains("method")) events_.push_back(message);
    }
    return nullptr;
}

bool HeadlessBrowser::Open(const std::string& url) {
    events_.clear();
    Call("Page.navigate", {{"url", url}});
    auto deadline = std::chrono::steady_clock::now() + CallTimeout;
    // The load event may have come while Call waited for the navigation's reply; it is then in
    // events_, and Receive will not return it again.
    for (const nlohmann::json& event : events_)
        if (event["method"] == "Page.loadEventFired") return true;
    nlohmann::json message;
    while (Receive(deadline, message)) {
        if (!message.contains("method")) continue;
        events_.push_back(message);
        if (message["method"] == "Page.loadEventFired") {
            // Late console messages and requests of the page arrive within a moment.
            Evaluate("new Promise(r => setTimeout(r, 300))");
            return true;
        }
    }
    return false;
}

// awaitPromise delays the reply until a promise settles, and Call collects events meanwhile. An
// undefined value gives null, just like a failure.
nlohmann::json HeadlessBrowser::Evaluate(const std::string& expression) {
    nlohmann::json result =
        Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (!result.contains("result") || result.contains("exceptionDetails")) return nullptr;
    return result["result"].value("value", nlohmann::json());
}

std::string HeadlessBrowser::Screenshot(int width) {
    // The override is not reset afterwards. Height 800 is only the viewport; captureBeyondViewport
    // takes in the rest of the page.
    Call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", false}});
    nlohmann::json shot = Call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", true}});
    return shot.contains("data") ? FromBase64(shot["data"]) : "";
}

std::string HeadlessBrowser::Print() {
    nlohmann::json pdf = Call("Page.printToPDF", {{"paperWidth", 8.5}, {"paperHeight", 11}, {"preferCSSPageSize", true}});
    return pdf.contains("data") ? FromBase64(pdf["data"]) : "";
}

// Gathers six bits a character and emits a byte once eight are there. TQ== gives 19 and 16, twelve
// bits: the top eight are 0x4D, the letter M, the four left over are dropped, and the = signs are
// skipped.
std::string FromBase64(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int value = c >= 'A' && c <= 'Z' ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (value < 0) continue;
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}
