#pragma once
// The teacher's page on its live view, for the load run: the key exchanged for the cookie, then
// the event stream read until it is closed, its events and bytes counted.
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <string>

class LiveViewer : public std::enable_shared_from_this<LiveViewer> {
public:
    LiveViewer(boost::asio::io_context& io, unsigned short port, std::string code, std::string key);

    void Start();
    // Ends the stream, so that the run's loop can end.
    void Close();

    long events = 0;
    long long bytes = 0;
    std::string failure;

private:
    void OpenEvents();
    void ReadEvents();
    void Fail(const std::string& why);

    boost::beast::tcp_stream login_;
    boost::beast::tcp_stream stream_;
    unsigned short port_;
    std::string code_, key_, cookie_, request_, seen_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::empty_body> loginRequest_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::array<char, 16 * 1024> chunk_{};
};
