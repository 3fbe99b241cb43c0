/*
 * Runs each connection as a cycle on one background thread: Open connects, a one-byte read waits
 * for the server to close, and a short pause leads back to Open. Slow connections also run
 * SendNextByte, which shares the connection's timer with that pause. The first round is queued
 * before the thread starts; afterwards only the thread touches the sockets, and callers read
 * atomic counters. Handlers capture this, so the thread must be joined before the members go.
 */
#include "connection_flood.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

using boost::asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// A request line and header lines that never end: the blank line that would close them never comes.
constexpr std::string_view EndlessRequest = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaa\r\n";
constexpr auto ByteInterval = 200ms;
constexpr auto ReconnectPause = 50ms;

}  // namespace

struct ConnectionFlood::Connection {
    explicit Connection(boost::asio::io_context& io, bool slow) : socket(io), timer(io), byteByByte(slow) {}
    tcp::socket socket;
    boost::asio::steady_timer timer;
    bool byteByByte;
    // Set at the first successful connect, so that reconnections do not raise connected_ again.
    bool madeOnce = false;
    std::size_t sent = 0;
    char byte = 0;
};

ConnectionFlood::ConnectionFlood(unsigned short port, const std::string& from, int byteByByte, int silent)
    : port_(port), from_(from) {
    for (int i = 0; i < byteByByte + silent; ++i) {
        // With 500 and 500, indexes 0 to 499 send bytes and 500 to 999 stay silent.
        connections_.push_back(std::make_shared<Connection>(io_, i < byteByByte));
        Open(connections_.back());
    }
    // Started after the connects are queued, because run() returns as soon as it has no work.
    thread_ = std::thread([this] { io_.run(); });
}

ConnectionFlood::~ConnectionFlood() {
    // Set before stop(), so that a handler already running starts no new step.
    stopping_ = true;
    io_.stop();
    thread_.join();
}

bool ConnectionFlood::WaitUntilConnected(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (connected_ < static_cast<int>(connections_.size())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void ConnectionFlood::Open(std::shared_ptr<Connection> connection) {
    boost::system::error_code error;
    connection->socket.close(error);
    connection->socket.open(tcp::v4(), error);
    // Port 0 lets the system choose the port, while the server sees from_ as the client's address.
    connection->socket.bind(tcp::endpoint(boost::asio::ip::make_address(from_), 0), error);
    connection->sent = 0;
    tcp::endpoint server(boost::asio::ip::make_address("127.0.0.1"), port_);
    connection->socket.async_connect(server, [this, connection](boost::system::error_code connectError) {
        if (stopping_) return;
        if (connectError) {
            connection->timer.expires_after(ReconnectPause);
            connection->timer.async_wait([this, connection](boost::system::error_code) { Open(connection); });
            return;
        }
        if (!connection->madeOnce) {
            connection->madeOnce = true;
            ++connected_;
        }
        // The server closing the connection ends this read: count it and come back.
        boost::asio::async_read(connection->socket, boost::asio::buffer(&connection->byte, 1),
                                [this, connection](boost::system::error_code, std::size_t) {
                                    if (stopping_) return;
                                    ++closedByServer_;
                                    // Also ends a slow connection's pending SendNextByte wait,
                                    // whose handler gets an error and returns; otherwise the old
                                    // sender could overlap the next connection.
                                    connection->timer.cancel();
                                    connection->timer.expires_after(ReconnectPause);
                                    connection->timer.async_wait(
                                        [this, connection](boost::system::error_code) { Open(connection); });
                                });
        if (connection->byteByByte) SendNextByte(connection);
    });
}

void ConnectionFlood::SendNextByte(std::shared_ptr<Connection> connection) {
    connection->timer.expires_after(ByteInterval);
    connection->timer.async_wait([this, connection](boost::system::error_code error) {
        if (error || stopping_ || !connection->socket.is_open()) return;
        // The remainder keeps the pointer inside the text even after sent has passed its end.
        const char* next = EndlessRequest.data() + connection->sent % EndlessRequest.size();
        if (connection->sent >= EndlessRequest.size()) next = "a";  // the last header grows, a byte at a time
        ++connection->sent;
        boost::system::error_code writeError;
        connection->socket.write_some(boost::asio::buffer(next, 1), writeError);
        // A failed write just stops sending; the pending read notices the close and reconnects.
        if (!writeError) SendNextByte(connection);
    });
}
