/*
 * Plays one student by reading a terminal screen and typing keys in answer. Bytes from the
 * transport enter through Received, which feeds libvterm and then tries either the next entry of
 * steps_ or, while lettersSent_ is not negative, the echo of the last letter. Keys leave through
 * Send, which queues them for the transport's Write, one write at a time. Both transports loop in
 * Read and set finished only if every step is done and the program reported exit code 0. A
 * shared_ptr must own the object before Start, because the handlers keep it alive through
 * shared_from_this.
 */
#include "load_student.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/write.hpp>
#include <cstdio>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

LoadStudent::LoadStudent(std::string name) : name_(std::move(name)) {
    // 25 rows by 80 columns must agree with the loops in ScreenText and the window size PtyStudent
    // gives its terminal.
    terminal_ = vterm_new(25, 80);
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    steps_.push_back({"Exit", "O\r"});
    steps_.push_back({"LOADRUN.TST", "loadrun\rT\r"});
    steps_.push_back({"full name", "", false, true});
    for (int item = 1; item <= LoadTestItems; ++item) {
        char question[32];
        // Two digits with a leading zero: item 1 waits for "Q01 LOAD", item 20 for "Q20 LOAD".
        std::snprintf(question, sizeof question, "Q%02d LOAD", item);
        steps_.push_back({question, "1"});
    }
    // Exit once the test box has closed and the menu reads keys again.
    steps_.push_back({"SUPER WORD SCHOLAR.", ""});
    // This step waits for the text to vanish. The keyless step before it makes sure the text was
    // seen first; otherwise its absence beforehand would count as gone.
    steps_.push_back({"SCHOLAR", "E\r", true});
}

LoadStudent::~LoadStudent() { vterm_free(terminal_); }

std::string LoadStudent::Standing() {
    std::string waiting = nextStep_ < steps_.size() ? "waiting for \"" + steps_[nextStep_].waitFor + "\""
                                                     : "waiting for the end";
    return name_ + ": " + waiting + "; the screen:\n" + ScreenText();
}

void LoadStudent::Received(const char* bytes, std::size_t count) {
    vterm_input_write(terminal_, bytes, count);
    // A chunk may end anywhere, even inside an escape sequence; libvterm keeps the partial state,
    // and the screen is simply checked again after the next chunk.
    if (lettersSent_ >= 0) TakeEcho();
    else TypeWhatTheScreenAllows();
}

void LoadStudent::Fail(const std::string& why) {
    // The first reason is kept, so errors that follow from it do not hide it.
    if (failure.empty()) failure = name_ + ": " + why;
}

void LoadStudent::TypeWhatTheScreenAllows() {
    if (nextStep_ >= steps_.size()) return;
    std::string shown = ScreenText();
    const Step& step = steps_[nextStep_];
    // Returns while the screen is not as wanted: text missing with gone false, or text still there
    // with gone true.
    if ((shown.find(step.waitFor) == std::string::npos) != step.gone) return;
    if (step.typeName) {
        VTermState* state = vterm_obtain_state(terminal_);
        // The cursor now stands where the first letter will appear. With lettersSent_ at 0,
        // TakeEcho has no echo to check and sends that letter at once.
        vterm_state_get_cursorpos(state, &nameStart_);
        lettersSent_ = 0;
        return TakeEcho();
    }
    ++nextStep_;
    if (!step.send.empty()) Send(step.send);
    // The same screen may already satisfy the next step, and no more output might come to trigger
    // a check. The recursion ends at an unmet step, the name step or the end of the list.
    TypeWhatTheScreenAllows();
}

// The letter sent last is on the screen where it belongs, the cursor past it: that is its
// echo. Then the next letter, or Enter after the last.
void LoadStudent::TakeEcho() {
    if (lettersSent_ > 0) {
        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{nameStart_.row, nameStart_.col + lettersSent_ - 1}, &cell);
        // With the name starting in column 10 and three letters sent, the third must be in column
        // 12 and the cursor in column 13. Until then nothing is sent, and the next output checks
        // again. This counts one char of the name per screen column, all on one row.
        if (cursor.col != nameStart_.col + lettersSent_ ||
            cell.chars[0] != static_cast<uint32_t>(name_[lettersSent_ - 1]))
            return;
        echoMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - letterSentAt_).count());
    }
    // After the last letter's echo, -1 hands control back to the steps. An empty name comes here
    // directly and sends just Enter.
    if (lettersSent_ == static_cast<int>(name_.size())) {
        lettersSent_ = -1;
        ++nextStep_;
        Send("\r");
        return;
    }
    // The clock starts before Send, so time spent in the write queue counts towards the echo.
    letterSentAt_ = std::chrono::steady_clock::now();
    Send(std::string(1, name_[lettersSent_++]));
}

void LoadStudent::Send(const std::string& keys) {
    // Keys go one message at a time, as a browser sends them; writes are queued in order.
    pending_.push_back(std::make_shared<std::string>(keys));
    // A longer queue means a write is already under way, and its completion handler will get to
    // these keys.
    if (pending_.size() == 1) WriteNext();
}

void LoadStudent::WriteNext() {
    auto self = shared_from_this();
    Write(pending_.front(), [self](bool ok) {
        if (!ok) return self->Fail("write failed");
        // The entry stays queued until its write is done, which is how Send knows one is in
        // flight. After a failed write it stays for good, so later keys are queued but not sent.
        self->pending_.erase(self->pending_.begin());
        if (!self->pending_.empty()) self->WriteNext();
    });
}

std::string LoadStudent::ScreenText() {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
            uint32_t c = cell.chars[0];
            // Empty cells and characters outside printable ASCII become one space each, so columns
            // stay aligned. Each row ends in a newline, so a step's text must fit within one row.
            text += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
        }
        text += '\n';
    }
    return text;
}

WebStudent::WebStudent(asio::io_context& io, std::string name, std::string from, unsigned short port,
                       std::string code)
    : LoadStudent(std::move(name)), socket_(io), from_(std::move(from)), port_(port), code_(std::move(code)) {}

void WebStudent::Start() {
    auto self = std::static_pointer_cast<WebStudent>(shared_from_this());
    auto& lowest = beast::get_lowest_layer(socket_);
    beast::error_code error;
    lowest.socket().open(tcp::v4(), error);
    // Binding to from_ sets the address the server sees for this student; port 0 lets the system
    // pick a free one.
    if (!error) lowest.socket().bind(tcp::endpoint(asio::ip::make_address(from_), 0), error);
    if (error) return Fail("bind " + from_ + ": " + error.message());
    lowest.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [self](beast::error_code error) {
        if (error) return self->Fail("connect: " + error.message());
        std::string host = "127.0.0.1:" + std::to_string(self->port_);
        self->socket_.set_option(websocket::stream_base::decorator([host](websocket::request_type& request) {
            // The server compares Origin with Host before it starts a session, so both are built
            // from the same host string.
            request.set(beast::http::field::origin, "http://" + host);
        }));
        self->socket_.async_handshake(host, "/" + self->code_ + "/tty", [self](beast::error_code handshakeError) {
            if (handshakeError) return self->Fail("handshake: " + handshakeError.message());
            self->socket_.binary(true);
            self->Read();
        });
    });
}

void WebStudent::Read() {
    auto self = std::static_pointer_cast<WebStudent>(shared_from_this());
    socket_.async_read(buffer_, [self](beast::error_code error, std::size_t) {
        if (error) {
            // Once the program has ended well, the socket closing is expected and no failure.
            if (!self->finished) {
                std::string reason = self->socket_.reason().reason.c_str();
                self->Fail("socket ended: " + error.message() + (reason.empty() ? "" : " (" + reason + ")"));
            }
            return;
        }
        std::string message = beast::buffers_to_string(self->buffer_.data());
        self->buffer_.consume(self->buffer_.size());
        if (self->socket_.got_text()) {
            // Terminal output comes as binary messages; a text message reports the end. Exit code
            // 0 before the last step still counts as a failure.
            self->finished = self->AllStepsDone() && message.find("\"exitCode\":0") != std::string::npos;
            if (!self->finished) self->Fail("ended early: " + message);
        } else {
            self->Received(message.data(), message.size());
        }
        self->Read();
    });
}

void WebStudent::Write(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) {
    // The handler holds bytes so that the buffer outlives the asynchronous write.
    socket_.async_write(asio::buffer(*bytes), [bytes, done](beast::error_code error, std::size_t) { done(!error); });
}

PtyStudent::PtyStudent(asio::io_context& io, std::string name, std::string program, std::string classDirectory)
    : LoadStudent(std::move(name)), pty_(io), program_(std::move(program)),
      classDirectory_(std::move(classDirectory)) {}

void PtyStudent::Start() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    // Returns twice: 0 in the child, whose standard streams are now the terminal, and the child's
    // pid here, with master as the other end.
    pid_ = forkpty(&master, nullptr, nullptr, &size);
    if (pid_ < 0) return Fail("forkpty failed");
    if (pid_ == 0) {
        // The server's environment for its programs, so that both draw the same bytes.
        if (chdir(classDirectory_.c_str()) != 0) _exit(126);
        char* const environment[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                                     const_cast<char*>("LC_ALL=C.UTF-8"), const_cast<char*>("QUILLORA_TONES=osc"),
                                     const_cast<char*>("PATH=/usr/local/bin:/usr/bin:/bin"), nullptr};
        char* const arguments[] = {program_.data(), nullptr};
        execve(program_.c_str(), arguments, environment);
        // Reached only if execve failed. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    pty_.assign(master);
    Read();
}

void PtyStudent::Read() {
    auto self = std::static_pointer_cast<PtyStudent>(shared_from_this());
    pty_.async_read_some(asio::buffer(chunk_), [self](beast::error_code error, std::size_t count) {
        if (error) {  // EIO: the program has ended and let go of the terminal
            int status = 0;
            waitpid(self->pid_, &status, 0);
            // A program killed by a signal has no exit code, so WIFEXITED is checked before
            // WEXITSTATUS.
            self->finished = self->AllStepsDone() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!self->finished) self->Fail("the program ended early");
            return;
        }
        self->Received(self->chunk_, count);
        self->Read();
    });
}

void PtyStudent::Write(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) {
    asio::async_write(pty_, asio::buffer(*bytes), [bytes, done](beast::error_code error, std::size_t) { done(!error); });
}
