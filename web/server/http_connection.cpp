#include "http_connection.h"

#include <boost/beast/websocket.hpp>

#include "origin_check.h"
#include "teacher_desk.h"
#include "teacher_log.h"
#include "teacher_tests.h"
#include "text/printable_text.h"
#include "tty_session.h"

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// The page asks for nothing but its own files and its own socket; the browser is told so.
constexpr const char* ContentPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
    "connect-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

constexpr const char* WrongCodePage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Not this class</title></head>"
    "<body><h1>Not this class</h1><p>This address does not lead to a class. "
    "Ask your teacher for the class address.</p></body></html>\n";

// An upload with the form's other fields and the multipart framing around it.
constexpr std::size_t MaxTeacherRequestBytes = MaxUploadBytes + 64 * 1024;

void AddCommonHeaders(http::fields& response) {
    response.set(http::field::server, "quillora-web");
    response.set(http::field::cache_control, "no-store");
    response.set("Content-Security-Policy", ContentPolicy);
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
}

// A plain answer with the server's headers, ready to be written.
std::shared_ptr<http::response<http::string_body>> TextResponse(unsigned version, bool keepAlive, http::status status,
                                                                const std::string& text, const char* contentType) {
    auto response = std::make_shared<http::response<http::string_body>>(status, version);
    AddCommonHeaders(*response);
    response->set(http::field::content_type, contentType);
    response->body() = text;
    response->keep_alive(keepAlive);
    response->prepare_payload();
    return response;
}

std::string DescribeRemote(const beast::tcp_stream& stream) {
    beast::error_code error;
    auto remote = stream.socket().remote_endpoint(error);
    return error ? std::string("unknown address") : remote.address().to_string();
}

}  // namespace

HttpConnection::HttpConnection(ServerContext& server, boost::asio::ip::tcp::socket&& socket)
    : server_(server), stream_(std::move(socket)), buffer_(MaxHeaderBytes + MaxBodyBytes),
      address_(DescribeRemote(stream_)) {}

HttpConnection::~HttpConnection() { server_.waiting.Leave(ticket_); }

void HttpConnection::Start() {
    std::weak_ptr<HttpConnection> weak = weak_from_this();
    ticket_ = server_.waiting.Enter(address_, [weak] {
        if (auto self = weak.lock()) self->Close();
    });
    ReadRequest();
}

void HttpConnection::Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

void HttpConnection::ReadRequest() {
    parser_.emplace();
    parser_->header_limit(MaxHeaderBytes);
    // The teacher's uploads are the only large bodies; the header says where a request goes,
    // and the limit is narrowed for the rest once it has come.
    parser_->body_limit(MaxTeacherRequestBytes);
    // The whole request must come within the limit, so a client that sends nothing, or one
    // byte now and then, loses its connection.
    stream_.expires_after(server_.settings.handshakeLimit);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error == http::error::body_limit) return self->RefuseTooLarge(true);
        if (error == http::error::header_limit || error == http::error::buffer_overflow)
            return self->RefuseTooLarge(false);
        if (error) return self->Close();
        self->route_ = RouteRequest(self->parser_->get().target(), self->server_.settings.classCode);
        std::size_t limit = self->route_.kind == RouteKind::Teacher ? MaxTeacherRequestBytes : MaxBodyBytes;
        auto length = self->parser_->content_length();
        if (length && *length > limit) return self->RefuseTooLarge(true);
        self->parser_->body_limit(limit);
        self->ReadBody();
    });
}

void HttpConnection::ReadBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error == http::error::body_limit || error == http::error::buffer_overflow)
            return self->RefuseTooLarge(true);
        if (error) return self->Close();
        self->HandleRequest(self->parser_->release());
    });
}

// A header past its limit is 431, a body past its own 413; the connection ends after either,
// since the rest of the request is not read. After a 413 whatever the client still sends is
// read and dropped until it stops or the time is up: closing at once would reset the connection
// and lose the answer on its way to a client still sending (a teacher's upload far too large).
void HttpConnection::RefuseTooLarge(bool bodyTooLarge) {
    if (!bodyTooLarge)
        return SendBody(11, false, http::status::request_header_fields_too_large, "The request's header is too large.\n");
    auto response = TextResponse(11, false, http::status::payload_too_large,
                                 "The request's body is too large (a teacher's upload takes at most 1 MiB).\n",
                                 "text/plain; charset=utf-8");
    stream_.expires_after(SendLimit);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
        if (error) return;
        beast::error_code ignored;
        self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        self->DrainRefused(std::make_shared<DrainBuffer>());
    });
}

// Reads and drops until the client stops sending, closes, or the time is up; the buffer is made
// only for a refused request, so a connection that is not refused does not carry it.
void HttpConnection::DrainRefused(std::shared_ptr<DrainBuffer> drain) {
    stream_.async_read_some(boost::asio::buffer(*drain), [self = shared_from_this(), drain](beast::error_code error,
                                                                                            std::size_t) {
        if (!error) self->DrainRefused(drain);
    });
}

void HttpConnection::HandleRequest(Request request) {
    if (route_.kind == RouteKind::WrongCode)
        return SendText(request, http::status::forbidden, WrongCodePage, "text/html; charset=utf-8");
    if (route_.kind == RouteKind::NotFound) return SendText(request, http::status::not_found, "Not found.\n");
    if (route_.kind == RouteKind::Teacher) return AnswerTeacher(std::move(request), route_.fileName);
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return SendText(request, http::status::method_not_allowed, "Only GET is served here.\n");

    if (route_.kind == RouteKind::AddSlash) {
        auto response = std::make_shared<Response>(http::status::moved_permanently, request.version());
        AddCommonHeaders(*response);
        response->set(http::field::location, "/" + server_.settings.classCode + "/");
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        return Send(response);
    }
    if (route_.kind == RouteKind::Terminal) {
        if (!beast::websocket::is_upgrade(request))
            return SendText(request, http::status::bad_request, "This address is the page's WebSocket.\n");
        if (!OriginMatchesHost(request[http::field::origin], request[http::field::host])) {
            LogLine(address_ + "  refused: a page from another origin (" +
                    Printable(std::string(request[http::field::origin].substr(0, 100))) + ")");
            return SendText(request, http::status::forbidden, "Sessions start only from the class page.\n");
        }
        stream_.expires_never();
        server_.waiting.Leave(ticket_);
        std::make_shared<TtySession>(server_, std::move(stream_), address_)->Start(std::move(request));
        return;
    }

    SendFile(request, server_.settings.pageFiles.find(route_.fileName)->second);
}

void HttpConnection::AnswerTeacher(Request request, const std::string& rest) {
    TeacherReply reply = server_.teacher->Handle(request, rest, address_);
    if (reply.eventStream) {
        stream_.expires_never();
        server_.waiting.Leave(ticket_);
        server_.teacher->live.AddViewer(std::move(stream_));
        return;
    }
    auto response = std::make_shared<Response>(reply.status, request.version());
    AddCommonHeaders(*response);
    response->set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) response->set(name, value);
    response->keep_alive(request.keep_alive());
    if (request.method() == http::verb::head) {
        response->content_length(reply.body.size());
    } else {
        response->body() = std::move(reply.body);
        response->prepare_payload();
    }
    Send(response);
}

void HttpConnection::SendFile(const Request& request, const PageFile& file) {
    auto response = std::make_shared<FileResponse>(http::status::ok, request.version());
    AddCommonHeaders(*response);
    response->set(http::field::content_type, file.contentType);
    response->keep_alive(request.keep_alive());
    if (request.method() == http::verb::head) response->content_length(file.body.size());
    else {
        response->body() = beast::span<const char>(file.body.data(), file.body.size());
        response->prepare_payload();
    }
    Send(response);
}

void HttpConnection::SendText(const Request& request, http::status status, const std::string& text,
                               const char* contentType) {
    SendBody(request.version(), request.keep_alive(), status, text, contentType);
}

void HttpConnection::SendBody(unsigned version, bool keepAlive, http::status status, const std::string& text,
                               const char* contentType) {
    Send(TextResponse(version, keepAlive, status, text, contentType));
}

template <class Message>
void HttpConnection::Send(std::shared_ptr<Message> response) {
    // The answer is written from memory the response holds (or the page's one copy), so a
    // client that reads nothing costs its socket's buffer and no more, until the limit.
    stream_.expires_after(SendLimit);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error,
                                                                                std::size_t) {
        if (error || !response->keep_alive()) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
            return;
        }
        self->ReadRequest();
    });
}
