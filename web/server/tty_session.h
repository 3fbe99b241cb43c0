#pragma once
// One student's session: a WebSocket joined to the program in its own pseudo-terminal.
// Bytes go both ways unchanged; when the socket ends the program gets SIGHUP, and when the
// program ends the page is told how, and the socket is closed.
#include <sys/types.h>

#include <array>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <string>

#include "progress_filter.h"
#include "server_context.h"

class TtySession : public std::enable_shared_from_this<TtySession> {
public:
    TtySession(ServerContext& server, boost::beast::tcp_stream&& stream, std::string address);
    ~TtySession();

    // Completes the WebSocket handshake for the upgrade request, then starts the program.
    void Start(boost::beast::http::request<boost::beast::http::string_body> request);

    // Ends the session from the server's side: SIGHUP to the program, SIGKILL if it lingers.
    void HangUp(const std::string& reason);

    // What the teacher's page shows of it.
    const std::string& Address() const { return address_; }
    const SessionProgress& Progress() const { return progress_; }
    std::chrono::steady_clock::time_point LastKey() const { return lastKey_; }

private:
    void BeginProgram();
    void Refuse(boost::beast::websocket::close_code code, const std::string& reason);
    void ReadFromBrowser();
    void ReadFromProgram();
    void ArmIdleTimer();
    void SignalProgram(int signalNumber);
    void ProgramEnded(int waitStatus);
    void FinishWhenDone();

    ServerContext& server_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
    std::string address_;
    unsigned long number_ = 0;
    boost::asio::posix::stream_descriptor pty_;
    boost::asio::steady_timer idleTimer_;
    boost::asio::steady_timer endTimer_;  // SIGKILL after a hang-up; closes a pty left open
    boost::beast::flat_buffer fromBrowser_;
    std::array<char, 16 * 1024> fromProgram_{};
    std::string toBrowser_;  // the program's bytes without its progress reports
    ProgressFilter progressFilter_;
    SessionProgress progress_;
    std::chrono::steady_clock::time_point lastKey_ = std::chrono::steady_clock::now();
    pid_t pid_ = -1;
    bool holdsPlace_ = false;
    bool socketOpen_ = false;
    bool hangingUp_ = false;
    bool outputEnded_ = false;
    bool programEnded_ = false;
    bool finished_ = false;
    int waitStatus_ = 0;
    std::string endReason_;
};
