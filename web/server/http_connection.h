#pragma once
// One browser connection before it becomes a session: reads requests within the size and time
// bounds, serves the page under the class code, refuses the rest, and hands a sound WebSocket
// upgrade of /CODE/tty to a new TtySession.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "server_context.h"

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(ServerContext& server, boost::asio::ip::tcp::socket&& socket);
    ~HttpConnection();

    void Start() { ReadRequest(); }

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void ReadRequest();
    void ReadBody();
    void SendTooLarge();
    void AnswerTeacher(Request request, const std::string& rest);
    void HandleRequest(Request request);
    void Send(std::shared_ptr<Response> response);
    void SendText(const Request& request, boost::beast::http::status status, const std::string& text,
                   const char* contentType = "text/plain; charset=utf-8");

    ServerContext& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::string address_;
};
