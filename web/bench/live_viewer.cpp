/*
 * Plays a teacher's browser with two connections to the local server: the first trades the key for
 * a cookie, the second sends that cookie and reads the event stream, counting as it goes. Each
 * step starts the next from its completion handler, and ReadEvents renews itself until a read
 * fails. Every handler holds a shared pointer to the viewer, so it must be owned by a shared_ptr
 * before Start and lives until its last handler is gone. Requests and buffers are members because
 * they must outlast the call that starts an operation.
 */
#include "live_viewer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

LiveViewer::LiveViewer(asio::io_context& io, unsigned short port, std::string code, std::string key)
    : login_(io), stream_(io), port_(port), code_(std::move(code)), key_(std::move(key)) {}

void LiveViewer::Start() {
    auto self = shared_from_this();
    login_.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [self](beast::error_code error) {
        if (error) return self->Fail("connect: " + error.message());
        // The 11 is Beast's way of writing HTTP/1.1.
        self->loginRequest_ = {http::verb::get, "/" + self->code_ + "/teacher/?key=" + self->key_, 11};
        self->loginRequest_.set(http::field::host, "127.0.0.1:" + std::to_string(self->port_));
        http::async_write(self->login_, self->loginRequest_, [self](beast::error_code writeError, std::size_t) {
            if (writeError) return self->Fail("login: " + writeError.message());
            http::async_read(self->login_, self->buffer_, self->response_, [self](beast::error_code readError, std::size_t) {
                if (readError) return self->Fail("login: " + readError.message());
                std::string cookie(self->response_[http::field::set_cookie]);
                if (cookie.empty()) return self->Fail("login: no cookie");
                // Only the name and value are sent back: "a=b; Path=/" becomes "a=b". Without a
                // semicolon the whole text is kept.
                self->cookie_ = cookie.substr(0, cookie.find(';'));
                beast::error_code ignored;
                self->login_.socket().close(ignored);
                self->OpenEvents();
            });
        });
    });
}

void LiveViewer::OpenEvents() {
    auto self = shared_from_this();
    stream_.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [self](beast::error_code error) {
        if (error) return self->Fail("connect: " + error.message());
        // Written by hand and answered into a plain buffer, so the bytes counted include the
        // response's header.
        self->request_ = "GET /" + self->code_ + "/teacher/live HTTP/1.1\r\nHost: 127.0.0.1:" +
                         std::to_string(self->port_) + "\r\nCookie: " + self->cookie_ + "\r\n\r\n";
        asio::async_write(self->stream_, asio::buffer(self->request_), [self](beast::error_code writeError, std::size_t) {
            if (writeError) return self->Fail("events: " + writeError.message());
            self->ReadEvents();
        });
    });
}

void LiveViewer::ReadEvents() {
    auto self = shared_from_this();
    stream_.async_read_some(asio::buffer(chunk_), [self](beast::error_code error, std::size_t count) {
        if (error) return;  // closed by the run, or the server stopping
        self->bytes += static_cast<long long>(count);
        // An event may be split between reads, so the unfinished end stays in seen_ for the next
        // one. In "id: 1\ndata: x\n\n" the data line is found at 5, before the end at 13, and
        // counts; a block without one is erased uncounted.
        self->seen_.append(self->chunk_.data(), count);
        // One event per blank line that ends a "data:" block.
        for (std::size_t end; (end = self->seen_.find("\n\n")) != std::string::npos; self->seen_.erase(0, end + 2))
            if (self->seen_.compare(0, 6, "data: ") == 0 || self->seen_.find("\ndata: ") < end) ++self->events;
        self->ReadEvents();
    });
}

// Closing makes a pending read complete with an error, which ends the chain of reads.
void LiveViewer::Close() {
    beast::error_code ignored;
    login_.socket().close(ignored);
    stream_.socket().close(ignored);
}

void LiveViewer::Fail(const std::string& why) {
    // The first reason is kept, as later failures may only follow from it.
    if (failure.empty()) failure = "the teacher's page: " + why;
}
