/*
 * Sets up a running web server for tests and drives it with HTTP and WebSocket clients. The server
 * is forked with its standard output on a pipe, and a reader thread splits that output into lines
 * which waiting tests share under a mutex. Start has to succeed first, because it reads the port
 * and class code the clients need from those lines. The terminal client runs its own io_context
 * inside each call and gathers what it receives, so a test alternates between sending keys and
 * waiting for text. Teardown stops the server and then checks that the session processes are gone.
 */
#include "server_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <fstream>

#include "formats/score_record.h"
#include "temp_directory.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;
using boost::asio::ip::tcp;

// mkdtemp replaces the six X's in place, which is why it gets the string's writable buffer. The
// extension match is case-sensitive, and the unnamed ofstream leaves a log of zero bytes.
ClassDirectory::ClassDirectory() {
    std::string pattern = (fs::temp_directory_path() / "quillora-web-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
    for (const fs::directory_entry& entry : fs::directory_iterator(QUILLORA_EXAMPLES))
        if (entry.path().extension() == ".TST") fs::copy_file(entry.path(), path / entry.path().filename());
    std::ofstream(path / ScoreLogName);
}

// The error_code overload keeps a failed removal from throwing out of a destructor; a test may
// have removed the directory itself.
ClassDirectory::~ClassDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Stopping comes first so that the pipe can reach its end and the reader can finish. The join is
// needed because destroying a joinable std::thread terminates the program.
ServerProcess::~ServerProcess() {
    if (pid_ > 0) Stop();
    if (reader_.joinable()) reader_.join();
    std::error_code ignored;
    if (!errorFile_.empty()) fs::remove(errorFile_, ignored);
}

// Forks the server and waits for it to announce its address. After a false return for a missing
// address, pid_ stays set, so WaitForExit can still collect the status and ErrorOutput the
// message.
bool ServerProcess::Start(const fs::path& classDirectory, std::vector<std::string> extraArguments,
                          const std::string& listen) {
    std::vector<std::string> arguments = {QUILLORA_WEB_SERVER, "--class", classDirectory.string(), "--listen", listen};
    // A test may name another program; the default is added just when the caller gave none.
    if (std::find(extraArguments.begin(), extraArguments.end(), "--program") == extraArguments.end())
        arguments.insert(arguments.end(), {"--program", QUILLORA_PROGRAM});
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // argv points into the strings of arguments, so that vector must not change from here until
    // execv. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string errorPattern = (fs::temp_directory_path() / "quillora-web-stderr-XXXXXX").string();
    int errorFd = mkstemp(errorPattern.data());
    errorFile_ = errorPattern;
    int pipeFds[2];
    // Both pipe ends close on exec, but the copy dup2 makes on standard output does not carry that
    // flag, so the server keeps its output and not the spare ends.
    if (errorFd < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        // The limit is set in the child, which leaves the test process with its own. _exit skips
        // the exit handlers and the buffered output inherited from the parent.
        if (openFileLimit && setrlimit(RLIMIT_NOFILE, &*openFileLimit) != 0) _exit(126);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent has to give up its write end: while it stays open, read cannot report the end of
    // output and joining reader_ would hang.
    close(pipeFds[1]);
    close(errorFd);
    reader_ = std::thread([this, fd = pipeFds[0]] { ReadOutput(fd); });
    // A server that exits early ends this wait before its limit, because the closed pipe sets
    // outputClosed_.
    std::optional<std::string> address = WaitForLine("^Class address: ");
    if (!address) return false;
    std::smatch match;
    std::regex form("http://[^:/]+:([0-9]+)/([0-9a-f]{32})/");
    if (!std::regex_search(*address, match, form)) return false;
    port = static_cast<unsigned short>(std::stoi(match[1]));
    code = match[2];
    return true;
}

// Runs on reader_. A chunk may end inside a line: "ab\ncd" stores "ab" and keeps "cd" in pending
// until its newline arrives. Text without a final newline is dropped at the end of output.
void ServerProcess::ReadOutput(int fd) {
    std::string pending;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, newline));
            pending.erase(0, newline + 1);
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a waiter cannot check the flag, miss this change and then sleep
    // through the notification.
    outputClosed_ = true;
    changed_.notify_all();
}

// Each wakeup scans from the first line again, so an old match is returned at once, even after the
// output closed. Empty means that the limit passed or the output ended without a match.
std::optional<std::string> ServerProcess::WaitForLine(const std::string& pattern, std::chrono::milliseconds limit) {
    std::regex wanted(pattern);
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    changed_.wait_for(lock, limit, [&] {
        for (const std::string& line : lines_)
            if (std::regex_search(line, wanted)) {
                found = line;
                return true;
            }
        return outputClosed_;
    });
    return found;
}

// The pids come in the order of the start lines and include sessions that have ended: "start (pid
// 812)" adds 812.
std::vector<pid_t> ServerProcess::SessionPids() {
    std::vector<pid_t> pids;
    std::regex start("start \\(pid ([0-9]+)\\)");
    for (const std::string& line : Lines()) {
        std::smatch match;
        if (std::regex_search(line, match, start)) pids.push_back(std::stoi(match[1]));
    }
    return pids;
}

// Returns a copy made under the lock, so the caller can walk it while the reader adds lines.
std::vector<std::string> ServerProcess::Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ServerProcess::ErrorOutput() { return ReadFileBytes(errorFile_); }

// Polls every 20 ms and returns the raw wait status, to be read with WIFEXITED and its kin. Also
// gives -1 when there is no process to wait for.
int ServerProcess::WaitForExit(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The pid may be reused once it is collected, so it is forgotten here and later calls
            // cannot signal a stranger.
            pid_ = -1;
            // Joining lets the reader finish, so Lines is complete when the status is returned.
            if (reader_.joinable()) reader_.join();
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

// Can be called again after the server ended: it then returns -1 at once. SIGKILL cannot be
// caught, so the second wait needs no limit.
int ServerProcess::Stop(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = WaitForExit(limit);
    if (status != -1) return status;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
}

// Names match without regard to case. A missing header and an empty one both give an empty string.
std::string HttpAnswer::header(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : std::string(found->value());
}

// The handlers capture locals by reference, which holds because run returns after the chain has
// finished. An error at any step leaves status at 0.
HttpAnswer HttpRequest(unsigned short port, const std::string& target,
                       std::vector<std::pair<std::string, std::string>> headers, http::verb method,
                       const std::string& from, const std::string& body) {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    HttpAnswer answer;
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    for (auto& [name, value] : headers) request.set(name, value);
    // Without a body no length is computed, so a Content-Length from headers goes out as given,
    // even if no bytes follow.
    if (!body.empty()) {
        request.body() = body;
        request.prepare_payload();
    }
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    // One deadline covers connect, write and read together; a body above 1048576 bytes gets 30
    // seconds.
    stream.expires_after(body.size() > (1 << 20) ? 30s : 5s);
    // The socket is opened by hand so that it can be bound to the source address before
    // connecting; port 0 leaves the local port to the system.
    stream.socket().open(tcp::v4());
    stream.socket().bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
    stream.async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code error) {
        if (error) return;
        http::async_write(stream, request, [&](beast::error_code writeError, std::size_t) {
            if (writeError) return;
            http::async_read(stream, buffer, response, [&](beast::error_code readError, std::size_t) {
                if (readError) return;
                answer.status = static_cast<int>(response.result_int());
                answer.body = response.body();
                answer.fields = response.base();
            });
        });
    });
    io.run();
    return answer;
}

int SlowRequest(unsigned short port, const std::string& target, const std::string& from,
                std::chrono::milliseconds pause) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    beast::error_code error;
    socket.open(tcp::v4(), error);
    socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0), error);
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
    if (error) return 0;
    // The blank line that ends the header is held back, so during the pause the server has an
    // unfinished request.
    std::string first = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    boost::asio::write(socket, boost::asio::buffer(first), error);
    std::this_thread::sleep_for(pause);
    boost::asio::write(socket, boost::asio::buffer(std::string("Connection: close\r\n\r\n")), error);
    if (error) return 0;
    timeval limit{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response, error);
    return error ? 0 : static_cast<int>(response.result_int());
}

// socket_ is built on io_, so io_ must stay declared before it in the class.
TtyClient::TtyClient(std::string from) : from_(std::move(from)), socket_(io_) {}

beast::error_code TtyClient::Connect(unsigned short port, const std::string& target, const std::string& origin,
                                     int* refusedStatus) {
    beast::error_code result = boost::asio::error::timed_out;
    websocket::response_type refusal;
    auto& lowest = beast::get_lowest_layer(socket_);
    lowest.expires_after(5s);
    std::string host = "127.0.0.1:" + std::to_string(port);
    // The decorator is kept in the stream after this call, so it holds its own copy of origin. An
    // empty origin sends no Origin header.
    socket_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty()) request.set(beast::http::field::origin, origin);
    }));
    beast::error_code bindError;
    lowest.socket().open(tcp::v4(), bindError);
    lowest.socket().bind(tcp::endpoint(boost::asio::ip::make_address(from_), 0), bindError);
    if (bindError) return bindError;
    lowest.async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code error) {
        if (error) {
            result = error;
            return;
        }
        socket_.async_handshake(refusal, host, target, [&](beast::error_code handshakeError) {
            result = handshakeError;
        });
    });
    // A context that ran out of work stays stopped, and without restart a later run would return
    // at once.
    io_.restart();
    io_.run();
    // Lifts the five-second handshake deadline, which would otherwise cut off later reads; ReadOne
    // applies its own limit.
    lowest.expires_never();
    if (refusedStatus) *refusedStatus = static_cast<int>(refusal.result_int());
    socket_.binary(true);
    return result;
}

beast::error_code TtyClient::ConnectAsPage(const ServerProcess& server) {
    std::string host = "127.0.0.1:" + std::to_string(server.port);
    return Connect(server.port, "/" + server.code + "/tty", "http://" + host);
}

// Takes in one message: binary ones are appended to output, a text one replaces endNotice. Running
// out of time is final, since the socket is closed and ended is set, so a client cannot be used
// after a failed read.
bool TtyClient::ReadOne(std::chrono::milliseconds limit) {
    if (ended) return false;
    bool done = false;
    socket_.async_read(buffer_, [&](beast::error_code error, std::size_t) {
        done = true;
        if (error) {
            ended = true;
            endError = error;
            closeReason = socket_.reason();
            return;
        }
        std::string message = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (socket_.got_text()) endNotice = message;
        else output += message;
    });
    io_.restart();
    io_.run_for(limit);
    if (!done) {
        // The read is given up: close the socket so that the handler runs and the stream is done.
        timedOut = true;
        beast::get_lowest_layer(socket_).socket().close();
        // The handler writes to the local done, so it must run before this function returns.
        io_.restart();
        io_.run();
        ended = true;
        return false;
    }
    return !ended;
}

// Searches from the start of output, so text that arrived long ago counts at once.
bool TtyClient::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    return WaitForOneOf({text}, 0, limit) == 0;
}

// Looks at what is already received before reading more. If several texts are present, the lowest
// index wins, not the earliest position.
int TtyClient::WaitForOneOf(const std::vector<std::string>& texts, std::size_t from, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (output.find(texts[i], std::min(from, output.size())) != std::string::npos) return static_cast<int>(i);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || !ReadOne(left)) return -1;
    }
}

// The result of ReadOne is not needed, as the loop watches ended; timedOut then tells a real end
// from a read that was given up.
bool TtyClient::WaitForEnd(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return false;
        ReadOne(left);
    }
    return !timedOut;
}

// A write error is dropped here; a lost connection shows in the next read.
void TtyClient::Send(const std::string& bytes) {
    beast::error_code error;
    socket_.write(boost::asio::buffer(bytes), error);
}

bool TtyClient::StartTest(const std::string& test, const std::string& name) {
    if (!WaitForOutput("Exit")) return false;
    Send("O\r");
    if (!WaitForOutput("Name of file")) return false;
    Send(test + "\r");
    Send("T\r");
    if (!WaitForOutput("full name")) return false;
    Send(name + "\r");
    return WaitForOutput("Correct answer is?");
}

// No read is pending to notice the close, so ended is set by hand and later waits return at once.
void TtyClient::DropConnection() {
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(socket_).socket().close(ignored);
    ended = true;
}

namespace {

// The program draws only the cells that change: each word differs from the one before in every
// letter, so that each question is seen whole in the bytes.
std::string WholeTestWord(int item) {
    static const char* const Words[] = {"ALPHA", "BRAVO", "CIDER", "DWELT", "EQUIP"};
    // Items count from 1: item 5 gives index 4, EQUIP, and item 6 would start again at ALPHA.
    return Words[(item - 1) % std::size(Words)];
}

}  // namespace

bool MakeWholeTestFile(const fs::path& classDirectory) {
    fs::path csv = classDirectory / "crowd.csv";
    {
        // The inner block closes the stream, so every row is on disk before the tool reads the
        // file.
        std::ofstream out(csv);
        out << "question,choice1,choice2,choice3,choice4,answer\n";
        for (int item = 1; item <= WholeTestItems; ++item)
            out << WholeTestWord(item) << " most nearly means:,right,wrong,wrong too,not it,1\n";
    }
    std::string make = std::string(QUILLORA_TOOL) + " make " + csv.string() + " -o " +
                       (classDirectory / "CROWD.TST").string() + " >/dev/null";
    return std::system(make.c_str()) == 0;
}

std::string TakeWholeTest(TtyClient& student, const std::string& name) {
    if (!student.WaitForOutput("Exit")) return "no menu bar";
    student.Send("O\r");
    if (!student.WaitForOutput("CROWD")) return "no list of tests";
    student.Send("crowd\r");
    student.Send("T\r");
    if (!student.WaitForOutput("full name")) return "no question for the name";
    student.Send(name + "\r");
    std::size_t seen = 0;
    for (int item = 1; item <= WholeTestItems; ++item) {
        std::string question = WholeTestWord(item);
        if (student.WaitForOneOf({question}, seen) < 0) return "no question " + std::to_string(item);
        // Moved to the end of the output before the answer is sent, so the next search sees just
        // what is drawn after it.
        seen = student.output.size();
        student.Send("1");
    }
    if (student.WaitForOneOf({"SUPER WORD SCHOLAR."}, seen) < 0) return "no rating";
    // The rating stands a while; whatever is drawn next closes it, and the menu reads keys again.
    std::size_t rated = student.output.size();
    if (student.WaitForOneOf({"\x1b["}, rated) < 0) return "the rating did not close";
    student.Send("E\r");
    if (!student.WaitForEnd()) return "did not end after Exit";
    if (student.endNotice.find("\"exitCode\":0") == std::string::npos) return "ended with " + student.endNotice;
    return {};
}

// An ended but uncollected process keeps its /proc entry, so it still counts as existing.
bool ProcessExists(pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); }

// The pids are checked before the clock, so there is at least one look even with a zero limit. An
// empty list succeeds at once.
bool WaitUntilGone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool any = false;
        for (pid_t pid : pids) any = any || ProcessExists(pid);
        if (!any) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Runs before the fixture's members are destroyed, so the server stops while its class directory
// object still exists. If the test already stopped the server, Stop does nothing.
void ServerTest::TearDown() {
    std::vector<pid_t> pids = server.SessionPids();
    server.Stop();
    EXPECT_TRUE(WaitUntilGone(pids, goneLimit_)) << "a program outlived the server";
}
