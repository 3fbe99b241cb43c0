#pragma once
// The listening socket of one class: accepts connections until it is stopped, then hangs up
// every session and waits for their programs to end.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>

#include "listen_address.h"
#include "server_context.h"

class ClassServer {
public:
    explicit ClassServer(ServerContext& server);

    // Binds and listens; returns an error text, empty on success.
    std::string Listen(const ListenAddress& address);

    // The port actually bound (the one the system chose for port 0).
    unsigned short Port() const;

    void AcceptConnections();

    // Stops accepting, hangs up every session and stops the io_context once they have ended.
    void Stop();

private:
    void StopWhenSessionsEnded(int checksLeft);

    ServerContext& server_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer pauseTimer_;
    boost::asio::steady_timer stopTimer_;
};

// Returns the host part of the class address for a listen host: the machine's first
// non-loopback IPv4 address for a wildcard host, the host itself otherwise (IPv6 in brackets).
std::string AddressHostFor(const std::string& listenHost);
