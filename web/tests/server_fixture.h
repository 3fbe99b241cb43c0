#pragma once
// The running server for the server tests: quillora-web started on a free port with a fresh
// class directory, its output lines collected as they come, and plain clients for HTTP and
// for the terminal's WebSocket (Boost.Beast) with time limits on every wait.
#include <sys/resource.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// A class directory of the sample tests and an empty score log, removed at the end.
struct ClassDirectory {
    ClassDirectory();
    ~ClassDirectory();
    std::filesystem::path path;
};

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();

    // Starts the server with the arguments after --class and --listen; false when it printed
    // no class address.
    bool Start(const std::filesystem::path& classDirectory, std::vector<std::string> extraArguments = {},
               const std::string& listen = "127.0.0.1:0");

    // Waits for the first output line (already printed or still to come) matching pattern.
    std::optional<std::string> WaitForLine(const std::string& pattern, std::chrono::milliseconds limit = 10s);
    // Process ids of the sessions started so far, from the "start (pid N)" lines.
    std::vector<pid_t> SessionPids();
    std::vector<std::string> Lines();
    std::string ErrorOutput();
    pid_t Pid() const { return pid_; }

    // Sends SIGTERM and returns the wait status; -1 if it had to be killed.
    int Stop(std::chrono::milliseconds limit = 10s);
    // Waits for the server to end by itself; returns the wait status, -1 on timeout.
    int WaitForExit(std::chrono::milliseconds limit);

    unsigned short port = 0;
    std::string code;
    // When set before Start, the server starts under this open-file limit (soft, hard).
    std::optional<rlimit> openFileLimit;

private:
    void ReadOutput(int fd);

    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;  // the server closed its standard output: no more lines
    std::filesystem::path errorFile_;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string header(const std::string& name) const;
    boost::beast::http::fields fields;
};

// One GET (or the given method, with a body) with extra header lines, from the given loopback
// address; status 0 when no answer came.
HttpAnswer HttpRequest(unsigned short port, const std::string& target,
                       std::vector<std::pair<std::string, std::string>> headers = {},
                       boost::beast::http::verb method = boost::beast::http::verb::get,
                       const std::string& from = "127.0.0.1", const std::string& body = "");

// A GET sent in two parts with a pause between (the request line and half the header, then
// the rest), from the given loopback address; the status of the answer, 0 when the server
// closed the connection instead.
int SlowRequest(unsigned short port, const std::string& target, const std::string& from,
                std::chrono::milliseconds pause);

class TtyClient {
public:
    // A client whose connections come from the given loopback address.
    explicit TtyClient(std::string from = "127.0.0.1");

    // Opens the WebSocket of target with the given Origin; returns the handshake's error, and
    // the HTTP status of a refused upgrade in refusedStatus.
    boost::beast::error_code Connect(unsigned short port, const std::string& target, const std::string& origin,
                                     int* refusedStatus = nullptr);
    // Connects to /CODE/tty as the class page does.
    boost::beast::error_code ConnectAsPage(const ServerProcess& server);

    // Reads messages until the terminal bytes received hold text; false on timeout or end.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = 10s);
    // Reads messages until the bytes received from offset on hold one of the texts; returns
    // its index, -1 on timeout or end.
    int WaitForOneOf(const std::vector<std::string>& texts, std::size_t from, std::chrono::milliseconds limit = 10s);
    // Reads until the socket ends; returns true when it did within the limit.
    bool WaitForEnd(std::chrono::milliseconds limit = 10s);

    void Send(const std::string& bytes);
    // From the menu: Open the test, Test, the student's name; true once its first item is asked.
    bool StartTest(const std::string& test, const std::string& name);
    // Drops the TCP connection without a WebSocket close, as a vanished laptop does.
    void DropConnection();

    std::string output;       // every terminal byte received
    std::string endNotice;    // the text frame the server sent at the end, if any
    boost::beast::websocket::close_reason closeReason;
    boost::beast::error_code endError;
    bool ended = false;
    bool timedOut = false;    // a wait ran out before the server ended the socket

private:
    bool ReadOne(std::chrono::milliseconds limit);

    std::string from_;
    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
    boost::beast::flat_buffer buffer_;
};

// A test of WholeTestItems questions, each answered by its first choice, made with the
// teacher's tool as CROWD.TST in the class directory; false when the tool failed.
inline constexpr int WholeTestItems = 5;
bool MakeWholeTestFile(const std::filesystem::path& classDirectory);

// Takes that whole test as the given student, from the menu bar to Exit: every question
// answered right, the rating, the program's end with exit code 0. Returns what went wrong,
// empty when nothing did.
std::string TakeWholeTest(TtyClient& student, const std::string& name);

// True while a process of that id exists, a zombie included.
bool ProcessExists(pid_t pid);
// Waits until none of the pids exists; true when that came within the limit.
bool WaitUntilGone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit = 10s);

// The fixture of the running-server tests: a class directory and its server, stopped after each
// test, which then fails if a session's program is still there when goneLimit has passed.
class ServerTest : public ::testing::Test {
protected:
    explicit ServerTest(std::chrono::milliseconds goneLimit = 5s) : goneLimit_(goneLimit) {}

    void TearDown() override;

    // The Origin the server's own pages send.
    std::string PageOrigin() const { return "http://127.0.0.1:" + std::to_string(server.port); }

    ClassDirectory classDirectory;
    ServerProcess server;

private:
    std::chrono::milliseconds goneLimit_;
};
