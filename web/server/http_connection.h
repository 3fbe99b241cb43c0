#pragma once
// One browser connection before it becomes a session: reads requests within the size and time
// bounds, serves the page under the class code, refuses the rest, and hands a sound WebSocket
// upgrade of /CODE/tty to a new TtySession. It waits in the server's pool of such connections
// the whole time, and closes when the pool drops it to make room for a newcomer.
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "request_route.h"
#include "server_context.h"

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(ServerContext& server, boost::asio::ip::tcp::socket&& socket);
    ~HttpConnection();

    // Takes a place in the pool of waiting connections and reads the first request.
    void Start();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    // A page file is sent from the one copy the server holds, never copied per connection.
    using FileResponse = boost::beast::http::response<boost::beast::http::span_body<const char>>;
    using DrainBuffer = std::array<char, 16 * 1024>;

    void ReadRequest();
    void ReadBody();
    void RefuseTooLarge(bool bodyTooLarge);
    void DrainRefused(std::shared_ptr<DrainBuffer> drain);
    void AnswerTeacher(Request request, const std::string& rest);
    void HandleRequest(Request request);
    void SendFile(const Request& request, const PageFile& file);
    template <class Message>
    void Send(std::shared_ptr<Message> response);
    void SendText(const Request& request, boost::beast::http::status status, const std::string& text,
                   const char* contentType = "text/plain; charset=utf-8");
    void SendBody(unsigned version, bool keepAlive, boost::beast::http::status status, const std::string& text,
                  const char* contentType = "text/plain; charset=utf-8");
    void Close();

    ServerContext& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    Route route_{RouteKind::NotFound, {}};  // of the request being read, sorted once its header came
    std::string address_;
    WaitingConnections::Ticket ticket_ = 0;
};
