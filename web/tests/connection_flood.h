#pragma once
// A crowd of connections that never become sessions, from one loopback address, kept up on a
// thread of its own: some send a request line one byte at a time and never finish it, the
// others send nothing at all. Whichever the server closes comes back at once, as a client
// bent on shutting the class out does.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class ConnectionFlood {
public:
    ConnectionFlood(unsigned short port, const std::string& from, int byteByByte, int silent);
    ~ConnectionFlood();

    // Waits until every connection of the crowd has been made once; false on timeout.
    bool WaitUntilConnected(std::chrono::milliseconds limit);

    long ClosedByServer() const { return closedByServer_; }

private:
    struct Connection;
    void Open(std::shared_ptr<Connection> connection);
    void SendNextByte(std::shared_ptr<Connection> connection);

    boost::asio::io_context io_;
    unsigned short port_;
    std::string from_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::atomic<long> closedByServer_{0};
    std::atomic<int> connected_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
