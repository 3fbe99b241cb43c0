/*
 * Runs the accept loop and the shutdown of a class on one io_context. Listen must succeed before
 * AcceptConnections; each accepted connection starts the next accept, and a failed one does so
 * after a pause. Stop closes the acceptor, hangs up the sessions listed in the shared server
 * state, then polls until that list is empty or the checks run out, and stops the io_context.
 */
#include "class_server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <unistd.h>

#include "http_connection.h"
#include "teacher_log.h"
#include "tty_session.h"

namespace asio = boost::asio;
using boost::asio::ip::tcp;

ClassServer::ClassServer(ServerContext& server)
    : server_(server), acceptor_(server.io), pauseTimer_(server.io), stopTimer_(server.io) {}

std::string ClassServer::Listen(const ListenAddress& address) {
    boost::system::error_code error;
    asio::ip::address ip = asio::ip::make_address(address.host, error);
    if (error) return "\"" + address.host + "\" is not an IP address";
    tcp::endpoint endpoint(ip, address.port);
    // Each call returns its error, so the chain stops at the first failure and error holds that
    // one.
    if (acceptor_.open(endpoint.protocol(), error) ||
        acceptor_.set_option(tcp::acceptor::reuse_address(true), error) || acceptor_.bind(endpoint, error) ||
        acceptor_.listen(asio::socket_base::max_listen_connections, error))
        return error.message();
    return {};
}

unsigned short ClassServer::Port() const {
    boost::system::error_code error;
    return acceptor_.local_endpoint(error).port();
}

void ClassServer::AcceptConnections() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (error) {
            // Out of descriptors, most likely: say so once per pause and try again shortly.
            LogLine("cannot accept a connection: " + error.message());
            // Without the pause, an error that persists would make this loop spin and flood the
            // log.
            pauseTimer_.expires_after(std::chrono::milliseconds(200));
            pauseTimer_.async_wait([this](boost::system::error_code) { AcceptConnections(); });
            return;
        }
        // Every newcomer gets in; the pool makes room by dropping the longest-waiting.
        std::make_shared<HttpConnection>(server_, std::move(socket))->Start();
        AcceptConnections();
    });
}

void ClassServer::Stop() {
    if (server_.stopping) return;
    server_.stopping = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    pauseTimer_.cancel();
    // Strong references are gathered first, so the sessions stay alive and the loop below does not
    // walk liveSessions while HangUp runs.
    std::vector<std::shared_ptr<TtySession>> running;
    for (auto& [number, weak] : server_.liveSessions)
        if (auto session = weak.lock()) running.push_back(session);
    for (auto& session : running) session->HangUp("the server is stopping");
    StopWhenSessionsEnded(100);
}

void ClassServer::StopWhenSessionsEnded(int checksLeft) {
    // Collecting here does not depend on the SIGCHLD handler having run. With 100 checks left and
    // 100 ms between them, the wait lasts about 10 seconds at most.
    server_.reaper.CollectEnded();
    if (server_.liveSessions.empty() || checksLeft == 0) {
        server_.io.stop();
        return;
    }
    stopTimer_.expires_after(std::chrono::milliseconds(100));
    stopTimer_.async_wait([this, checksLeft](boost::system::error_code) { StopWhenSessionsEnded(checksLeft - 1); });
}

std::string AddressHostFor(const std::string& listenHost) {
    boost::system::error_code error;
    asio::ip::address ip = asio::ip::make_address(listenHost, error);
    if (!error && ip.is_unspecified()) {
        ifaddrs* interfaces = nullptr;
        std::string found;
        if (getifaddrs(&interfaces) == 0) {
            for (ifaddrs* entry = interfaces; entry && found.empty(); entry = entry->ifa_next) {
                if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
                auto* inet = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
                if ((ntohl(inet->sin_addr.s_addr) >> 24) == 127) continue;
                char text[INET_ADDRSTRLEN] = {};
                if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text)) found = text;
            }
            freeifaddrs(interfaces);
        }
        if (!found.empty()) return found;
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) == 0 && name[0]) return name;
        return "localhost";
    }
    // Brackets keep the colons of an IPv6 address apart from the one before a port: ::1 becomes
    // [::1].
    if (!error && ip.is_v6()) return "[" + listenHost + "]";
    return listenHost;
}
