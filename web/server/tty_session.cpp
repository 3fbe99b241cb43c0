/*
 * Joins one WebSocket to one child process on a pseudo-terminal through two chains of asynchronous
 * steps, one for each direction, which read again only once the last bytes have been passed on or
 * dropped. BeginProgram, run after the handshake, starts both chains, the idle timer and the watch
 * on the child. The session is over when two events have come, in either order: the pty read has
 * failed and the child's exit has been reported. FinishWhenDone is called after each and acts on
 * the second. Pending handlers hold shared_from_this(), which keeps the object alive between
 * steps.
 */
#include "tty_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "program_pty.h"
#include "teacher_log.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;

namespace {

constexpr std::chrono::seconds HangUpGrace{5};       // SIGHUP, then this long before SIGKILL
constexpr std::chrono::seconds OutputGrace{2};       // a pty still open after the program ended
constexpr std::chrono::seconds SilentBrowserLimit{60};  // no pong for this long: the browser is gone

bool IsDirectory(const std::string& path) {
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The page's notice of the end, as one JSON text frame; the texts are the server's own.
std::string EndNotice(int waitStatus, const std::string& reason) {
    // Exit status 3 gives {"ended":true,"exitCode":3,"reason":"the program ended"}. The reason
    // goes in unescaped, so it must hold no quote or backslash.
    std::string notice = "{\"ended\":true";
    if (WIFEXITED(waitStatus)) notice += ",\"exitCode\":" + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) notice += ",\"signal\":" + std::to_string(WTERMSIG(waitStatus));
    notice += ",\"reason\":\"" + reason + "\"}";
    return notice;
}

}  // namespace

TtySession::TtySession(ServerContext& server, beast::tcp_stream&& stream, std::string address)
    : server_(server), socket_(std::move(stream)), address_(std::move(address)), pty_(server.io),
      idleTimer_(server.io), endTimer_(server.io) {}

TtySession::~TtySession() {
    // Returns the place when FinishWhenDone never ran, as after a refusal that came later than
    // TryEnter; the flag prevents a second Leave for the same place.
    if (holdsPlace_) server_.limits.Leave(address_);
}

void TtySession::Start(http::request<http::string_body> request) {
    // The WebSocket stream keeps its own timeouts, set below; a deadline left on the TCP stream
    // would still cut the connection.
    beast::get_lowest_layer(socket_).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = server_.settings.handshakeLimit;
    timeouts.idle_timeout = SilentBrowserLimit;
    // A live browser answers pings by itself, so a student who types nothing for 60 seconds is not
    // taken for a lost connection.
    timeouts.keep_alive_pings = true;
    socket_.set_option(timeouts);
    socket_.read_message_max(MaxMessageBytes);
    // Terminal output need not be valid UTF-8, and a read can split a character, so it cannot go
    // as text frames.
    socket_.binary(true);
    socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
        if (error) return;
        self->socketOpen_ = true;
        self->BeginProgram();
    });
}

// Refusals wait until the handshake is done, because only an open WebSocket can carry a close code
// and a reason to the page.
void TtySession::BeginProgram() {
    if (server_.stopping) return Refuse(websocket::close_code::going_away, "The server is stopping.");
    std::string refusal = server_.limits.TryEnter(address_);
    if (!refusal.empty()) {
        LogLine(address_ + "  refused: " + refusal);
        return Refuse(websocket::close_code::try_again_later, refusal);
    }
    // Set before the next checks: their early returns do not call Leave but rely on the destructor
    // to do it.
    holdsPlace_ = true;
    if (!IsDirectory(server_.settings.classDirectory)) {
        LogLine(address_ + "  refused: the class directory " + server_.settings.classDirectory + " is gone");
        return Refuse(websocket::close_code::internal_error, "The class directory is gone: tell your teacher.");
    }
    ProgramStart start = StartProgramInPty(server_.settings.program, server_.settings.classDirectory);
    if (!start.error.empty()) {
        LogLine(address_ + "  refused: " + start.error);
        return Refuse(websocket::close_code::internal_error, "The program could not be started: tell your teacher.");
    }
    pid_ = start.pid;
    // From here pty_ owns the descriptor and closes it.
    pty_.assign(start.masterFd);
    number_ = server_.nextSessionNumber++;
    // A weak pointer, so that the list of live sessions does not itself keep a session alive.
    server_.liveSessions[number_] = weak_from_this();
    LogLine(address_ + "  session " + std::to_string(number_) + " start (pid " + std::to_string(pid_) + ")");
    server_.SessionsChanged();
    auto self = shared_from_this();
    server_.reaper.Watch(pid_, [self](int waitStatus) { self->ProgramEnded(waitStatus); });
    ReadFromProgram();
    ReadFromBrowser();
    ArmIdleTimer();
}

// Used only before a program exists, so there is nothing to hang up. The handler holds the session
// until the close completes.
void TtySession::Refuse(websocket::close_code code, const std::string& reason) {
    socket_.async_close(websocket::close_reason(code, reason), [self = shared_from_this()](beast::error_code) {
        self->socketOpen_ = false;
    });
}

void TtySession::ReadFromBrowser() {
    socket_.async_read(fromBrowser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        // Ends this chain. After the session's own close the error lands here too, and HangUp then
        // does nothing because programEnded_ is set.
        if (error) {
            self->socketOpen_ = false;
            if (error == websocket::error::closed) self->HangUp("closed by the browser");
            else if (error == websocket::error::message_too_big) self->HangUp("a message too long");
            else self->HangUp("connection lost");
            return;
        }
        self->ArmIdleTimer();
        self->lastKey_ = std::chrono::steady_clock::now();
        // The next message is read only once this one is with the program: a browser that
        // sends faster than the program reads waits, and the server keeps one message.
        boost::asio::async_write(self->pty_, self->fromBrowser_.data(),
                                 [self](beast::error_code, std::size_t) {
                                     // Consumed even when the write failed, since async_read
                                     // appends and old bytes would be sent again. Reading goes on
                                     // after the pty is closed, so that pongs and the closing
                                     // handshake are still handled.
                                     self->fromBrowser_.consume(self->fromBrowser_.size());
                                     self->ReadFromBrowser();
                                 });
    });
}

void TtySession::ReadFromProgram() {
    pty_.async_read_some(boost::asio::buffer(fromProgram_), [self = shared_from_this()](
                                                                 beast::error_code error, std::size_t count) {
        if (error) {  // EIO: the program and everything it started have let go of the terminal
            // The close made by ProgramEnded's timer also arrives here as an error, so this is the
            // one place that marks the output as ended.
            self->outputEnded_ = true;
            beast::error_code ignored;
            self->pty_.close(ignored);
            self->FinishWhenDone();
            return;
        }
        self->toBrowser_.clear();
        std::vector<SessionProgress> reports;
        self->progressFilter_.Take(self->fromProgram_.data(), count, self->toBrowser_, reports);
        if (!reports.empty()) {
            // If one read completes three reports, only the third is kept: the newest replaces the
            // whole progress.
            self->progress_ = std::move(reports.back());
            self->server_.SessionsChanged();
        }
        // drained, so the program never blocks; a read that held only a report sends nothing
        if (!self->socketOpen_ || self->toBrowser_.empty()) return self->ReadFromProgram();
        self->socket_.async_write(boost::asio::buffer(self->toBrowser_),
                                  [self](beast::error_code writeError, std::size_t) {
                                      // A failed write only stops further sending; the hang-up
                                      // comes from the browser read, which fails as well.
                                      if (writeError) self->socketOpen_ = false;
                                      self->ReadFromProgram();
                                  });
    });
}

void TtySession::ArmIdleTimer() {
    // Setting a new expiry cancels the earlier wait, whose handler then gets an error and does not
    // hang up. Program output does not reset this timer, only messages from the browser do.
    idleTimer_.expires_after(server_.settings.idleLimit);
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->HangUp("idle too long");
    });
}

void TtySession::SignalProgram(int signalNumber) {
    // With pid_ still -1 the fallback below would be kill(-1), which signals every process the
    // server may signal. Once the child is reaped, its number may belong to another process.
    if (pid_ <= 0 || programEnded_) return;
    // The program leads its own process group: whatever it started goes with it.
    if (kill(-pid_, signalNumber) != 0) kill(pid_, signalNumber);
}

void TtySession::HangUp(const std::string& reason) {
    // The first reason wins: a connection lost after "idle too long" changes neither the log nor
    // the signal schedule.
    if (pid_ <= 0 || programEnded_ || hangingUp_) return;
    hangingUp_ = true;
    endReason_ = reason;
    SignalProgram(SIGHUP);
    endTimer_.expires_after(HangUpGrace);
    endTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->SignalProgram(SIGKILL);
    });
}

void TtySession::ProgramEnded(int waitStatus) {
    programEnded_ = true;
    waitStatus_ = waitStatus;
    if (endReason_.empty()) endReason_ = "the program ended";
    // Calls off a pending SIGKILL; the same timer then serves the output grace.
    endTimer_.cancel();
    if (!outputEnded_) {
        // Something the program left behind may hold the terminal open: give its last output
        // a moment, then let go of the terminal anyway.
        endTimer_.expires_after(OutputGrace);
        endTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error) return;
            beast::error_code ignored;
            // Makes the pty read fail, which sets outputEnded_ and leads to FinishWhenDone.
            self->pty_.close(ignored);
        });
    }
    FinishWhenDone();
}

void TtySession::FinishWhenDone() {
    if (!outputEnded_ || !programEnded_ || finished_) return;
    finished_ = true;
    idleTimer_.cancel();
    endTimer_.cancel();
    LogLine(address_ + "  session " + std::to_string(number_) + " end: " + DescribeWaitStatus(waitStatus_) +
            " (" + endReason_ + ")");
    server_.liveSessions.erase(number_);
    server_.SessionsChanged();
    server_.limits.Leave(address_);
    // Keeps the destructor from giving the same place back twice.
    holdsPlace_ = false;
    if (!socketOpen_) return;
    // The write only refers to these bytes, so the handler shares ownership until it completes. No
    // output write can still be in flight, which Beast would forbid: outputEnded_ is set in a read
    // handler, and reads start only after the previous write.
    auto notice = std::make_shared<std::string>(EndNotice(waitStatus_, endReason_));
    socket_.text(true);
    socket_.async_write(boost::asio::buffer(*notice), [self = shared_from_this(), notice](beast::error_code error,
                                                                                        std::size_t) {
        if (error) return;
        self->socket_.async_close(websocket::close_reason(websocket::close_code::normal, "session ended"),
                                  [self](beast::error_code) { self->socketOpen_ = false; });
    });
}
