#include "http_connection.h"

#include <array>
#include <boost/beast/websocket.hpp>
#include <functional>

#include "origin_check.h"
#include "request_route.h"
#include "teacher_desk.h"
#include "teacher_tests.h"
#include "teacher_log.h"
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

void AddCommonHeaders(http::response<http::string_body>& response) {
    response.set(http::field::server, "quillora-web");
    response.set(http::field::cache_control, "no-store");
    response.set("Content-Security-Policy", ContentPolicy);
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
}

std::string DescribeRemote(const beast::tcp_stream& stream) {
    beast::error_code error;
    auto remote = stream.socket().remote_endpoint(error);
    return error ? std::string("unknown address") : remote.address().to_string();
}

}  // namespace

HttpConnection::HttpConnection(ServerContext& server, boost::asio::ip::tcp::socket&& socket)
    : server_(server), stream_(std::move(socket)), buffer_(MaxHeaderBytes + MaxBodyBytes),
      address_(DescribeRemote(stream_)) {
    ++server_.openHttpConnections;
}

HttpConnection::~HttpConnection() { --server_.openHttpConnections; }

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
        if (error == http::error::body_limit) return self->SendTooLarge();
        if (error == http::error::header_limit || error == http::error::buffer_overflow) {
            auto response = std::make_shared<Response>(http::status::request_header_fields_too_large, 11);
            AddCommonHeaders(*response);
            response->set(http::field::content_type, "text/plain; charset=utf-8");
            response->body() = "The request is too large.\n";
            response->keep_alive(false);
            response->prepare_payload();
            return self->Send(response);
        }
        if (error) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
            return;
        }
        Route route = RouteRequest(self->parser_->get().target(), self->server_.settings.classCode);
        std::size_t limit = route.kind == RouteKind::Teacher ? MaxTeacherRequestBytes : MaxBodyBytes;
        auto length = self->parser_->content_length();
        if (length && *length > limit) return self->SendTooLarge();
        self->parser_->body_limit(limit);
        self->ReadBody();
    });
}

void HttpConnection::ReadBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error == http::error::body_limit || error == http::error::buffer_overflow) return self->SendTooLarge();
        if (error) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
            return;
        }
        self->HandleRequest(self->parser_->release());
    });
}

// 413, then whatever the client still sends is read and dropped until it stops or the time is
// up: closing at once would reset the connection and lose the answer on the way.
void HttpConnection::SendTooLarge() {
    auto response = std::make_shared<Response>(http::status::payload_too_large, 11);
    AddCommonHeaders(*response);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = "The request is too large: an upload takes at most " +
                       std::to_string(MaxUploadBytes / (1024 * 1024)) + " MiB.\n";
    response->keep_alive(false);
    response->prepare_payload();
    stream_.expires_after(server_.settings.handshakeLimit);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
        if (error) return;
        beast::error_code ignored;
        self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        auto drain = std::make_shared<std::array<char, 16 * 1024>>();
        auto readMore = std::make_shared<std::function<void()>>();
        *readMore = [self, drain, readMore] {
            self->stream_.async_read_some(boost::asio::buffer(*drain), [self, drain, readMore](beast::error_code readError, std::size_t) {
                if (readError) {
                    *readMore = nullptr;  // lets go of the cycle
                    return;
                }
                (*readMore)();
            });
        };
        (*readMore)();
    });
}

void HttpConnection::HandleRequest(Request request) {
    Route route = RouteRequest(request.target(), server_.settings.classCode);
    if (route.kind == RouteKind::WrongCode)
        return SendText(request, http::status::forbidden, WrongCodePage, "text/html; charset=utf-8");
    if (route.kind == RouteKind::NotFound) return SendText(request, http::status::not_found, "Not found.\n");
    if (route.kind == RouteKind::Teacher) return AnswerTeacher(std::move(request), route.fileName);
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return SendText(request, http::status::method_not_allowed, "Only GET is served here.\n");

    if (route.kind == RouteKind::AddSlash) {
        auto response = std::make_shared<Response>(http::status::moved_permanently, request.version());
        AddCommonHeaders(*response);
        response->set(http::field::location, "/" + server_.settings.classCode + "/");
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        return Send(response);
    }
    if (route.kind == RouteKind::Terminal) {
        if (!beast::websocket::is_upgrade(request))
            return SendText(request, http::status::bad_request, "This address is the page's WebSocket.\n");
        if (!OriginMatchesHost(request[http::field::origin], request[http::field::host])) {
            LogLine(address_ + "  refused: a page from another origin (" +
                    std::string(request[http::field::origin].substr(0, 100)) + ")");
            return SendText(request, http::status::forbidden, "Sessions start only from the class page.\n");
        }
        stream_.expires_never();
        std::make_shared<TtySession>(server_, std::move(stream_), address_)->Start(std::move(request));
        return;
    }

    const PageFile& file = server_.settings.pageFiles.find(route.fileName)->second;
    auto response = std::make_shared<Response>(http::status::ok, request.version());
    AddCommonHeaders(*response);
    response->set(http::field::content_type, file.contentType);
    response->keep_alive(request.keep_alive());
    if (request.method() == http::verb::head) response->content_length(file.body.size());
    else {
        response->body() = file.body;
        response->prepare_payload();
    }
    Send(response);
}

void HttpConnection::AnswerTeacher(Request request, const std::string& rest) {
    TeacherReply reply = server_.teacher->Handle(request, rest, address_);
    if (reply.eventStream) {
        stream_.expires_never();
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

void HttpConnection::SendText(const Request& request, http::status status, const std::string& text,
                               const char* contentType) {
    auto response = std::make_shared<Response>(status, request.version());
    AddCommonHeaders(*response);
    response->set(http::field::content_type, contentType);
    response->body() = text;
    response->keep_alive(request.keep_alive());
    response->prepare_payload();
    Send(response);
}

void HttpConnection::Send(std::shared_ptr<Response> response) {
    stream_.expires_after(server_.settings.handshakeLimit);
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
