// The load run of quillora-web: many students at once, each taking a 20-item test over the
// WebSocket with the real program, read back through libvterm as a browser would draw it.
// Reports the wall time, the server's peak RSS and CPU time, the programs' CPU time, and
// checks that every record reached the score log whole. With --live a teacher's page watches
// the whole run on its live view (the event stream), so the cost of the view shows in the
// server's figures. A benchmark: numbers, not a pass mark.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "formats/score_record.h"
#include "formats/test_item.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;
using asio::ip::tcp;

namespace {

// A counted text of a record, its length byte held to the field's room.
template <int N>
std::string TextOf(const CountedString<N>& field) {
    return std::string(reinterpret_cast<const char*>(field.text), std::min<int>(field.length, N));
}

constexpr int ItemCount = 20;

struct Step {
    std::string waitFor;  // text that must be on the screen (or, when gone is set, must have left it)
    std::string send;     // then these keys
    bool gone = false;
};

// One student: a WebSocket, a libvterm screen, and the keys to type as the screen allows.
class Student : public std::enable_shared_from_this<Student> {
public:
    Student(asio::io_context& io, int number, unsigned short port, std::string code)
        : socket_(io), port_(port), code_(std::move(code)) {
        terminal_ = vterm_new(25, 80);
        vterm_set_utf8(terminal_, 1);
        screen_ = vterm_obtain_screen(terminal_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        char name[32];
        std::snprintf(name, sizeof name, "Student %02d", number);
        name_ = name;
        steps_.push_back({"Exit", "O\r"});
        steps_.push_back({"LOADRUN.TST", "loadrun\rT\r"});
        steps_.push_back({"full name", name_ + "\r"});
        for (int item = 1; item <= ItemCount; ++item) {
            char question[32];
            std::snprintf(question, sizeof question, "Q%02d LOAD", item);
            steps_.push_back({question, "1"});
        }
        // Exit once the test box has closed and the menu reads keys again.
        steps_.push_back({"SUPER WORD SCHOLAR.", ""});
        steps_.push_back({"SCHOLAR", "E\r", true});
    }
    ~Student() { vterm_free(terminal_); }

    void Start() {
        auto self = shared_from_this();
        beast::get_lowest_layer(socket_).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [self](beast::error_code error) {
                if (error) return self->Fail("connect: " + error.message());
                std::string host = "127.0.0.1:" + std::to_string(self->port_);
                self->socket_.set_option(websocket::stream_base::decorator([host](websocket::request_type& request) {
                    request.set(beast::http::field::origin, "http://" + host);
                }));
                self->socket_.async_handshake(host, "/" + self->code_ + "/tty", [self](beast::error_code handshakeError) {
                    if (handshakeError) return self->Fail("handshake: " + handshakeError.message());
                    self->socket_.binary(true);
                    self->Read();
                });
            });
    }

    bool finished = false;   // the program ended with exit code 0 after the last step
    std::string failure;

    // Where an unfinished session stands: the text it waits for, and the screen.
    std::string Standing() {
        std::string waiting = nextStep_ < steps_.size() ? "waiting for \"" + steps_[nextStep_].waitFor + "\""
                                                         : "waiting for the end";
        return name_ + ": " + waiting + "; the screen:\n" + ScreenText();
    }

private:
    void Read() {
        auto self = shared_from_this();
        socket_.async_read(buffer_, [self](beast::error_code error, std::size_t) {
            if (error) {
                if (!self->finished && self->failure.empty()) self->Fail("socket ended: " + error.message());
                return;
            }
            std::string message = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            if (self->socket_.got_text()) {
                self->finished = self->nextStep_ == self->steps_.size() &&
                                 message.find("\"exitCode\":0") != std::string::npos;
                if (!self->finished) self->Fail("ended early: " + message);
            } else {
                vterm_input_write(self->terminal_, message.data(), message.size());
                self->TypeWhatTheScreenAllows();
            }
            self->Read();
        });
    }

    void TypeWhatTheScreenAllows() {
        if (nextStep_ >= steps_.size()) return;
        std::string shown = ScreenText();
        const Step& step = steps_[nextStep_];
        if ((shown.find(step.waitFor) == std::string::npos) != step.gone) return;
        ++nextStep_;
        if (step.send.empty()) return TypeWhatTheScreenAllows();
        auto keys = std::make_shared<std::string>(step.send);
        // Keys go one message at a time, as a browser sends them; writes are queued in order.
        pending_.push_back(keys);
        if (pending_.size() == 1) WriteNext();
    }

    void WriteNext() {
        auto self = shared_from_this();
        socket_.async_write(asio::buffer(*pending_.front()), [self](beast::error_code error, std::size_t) {
            if (error) return self->Fail("write: " + error.message());
            self->pending_.erase(self->pending_.begin());
            if (!self->pending_.empty()) self->WriteNext();
        });
    }

    std::string ScreenText() {
        std::string text;
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
                uint32_t c = cell.chars[0];
                text += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
            }
            text += '\n';
        }
        return text;
    }

    void Fail(const std::string& why) {
        if (failure.empty()) failure = name_ + ": " + why;
    }

    websocket::stream<beast::tcp_stream> socket_;
    beast::flat_buffer buffer_;
    VTerm* terminal_;
    VTermScreen* screen_;
    unsigned short port_;
    std::string code_;
    std::string name_;
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    std::vector<std::shared_ptr<std::string>> pending_;
};

// The teacher's page on its live view: the key exchanged for the cookie, then the event stream
// read to the end, its events counted.
class LiveViewer : public std::enable_shared_from_this<LiveViewer> {
public:
    LiveViewer(asio::io_context& io, unsigned short port, std::string code, std::string key)
        : login_(io), stream_(io), port_(port), code_(std::move(code)), key_(std::move(key)) {}

    void Start() {
        auto self = shared_from_this();
        Connect(login_, [self] {
            self->request_ = {beast::http::verb::get, "/" + self->code_ + "/teacher/?key=" + self->key_, 11};
            self->request_.set(beast::http::field::host, "127.0.0.1:" + std::to_string(self->port_));
            beast::http::async_write(self->login_, self->request_, [self](beast::error_code error, std::size_t) {
                if (error) return self->Fail("login: " + error.message());
                beast::http::async_read(self->login_, self->buffer_, self->response_, [self](beast::error_code readError, std::size_t) {
                    if (readError) return self->Fail("login: " + readError.message());
                    std::string cookie(self->response_[beast::http::field::set_cookie]);
                    if (cookie.empty()) return self->Fail("login: no cookie");
                    self->cookie_ = cookie.substr(0, cookie.find(';'));
                    beast::error_code ignored;
                    self->login_.socket().close(ignored);
                    self->OpenEvents();
                });
            });
        });
    }

    long events = 0;
    long long bytes = 0;
    std::string failure;

private:
    template <typename Then>
    void Connect(beast::tcp_stream& stream, Then then) {
        stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_),
                              [self = shared_from_this(), then](beast::error_code error) {
                                  if (error) return self->Fail("connect: " + error.message());
                                  then();
                              });
    }

    void OpenEvents() {
        auto self = shared_from_this();
        Connect(self->stream_, [self] {
            self->text_ = "GET /" + self->code_ + "/teacher/live HTTP/1.1\r\nHost: 127.0.0.1:" +
                          std::to_string(self->port_) + "\r\nCookie: " + self->cookie_ + "\r\n\r\n";
            asio::async_write(self->stream_, asio::buffer(self->text_), [self](beast::error_code error, std::size_t) {
                if (error) return self->Fail("events: " + error.message());
                self->ReadEvents();
            });
        });
    }

    void ReadEvents() {
        auto self = shared_from_this();
        stream_.async_read_some(asio::buffer(chunk_), [self](beast::error_code error, std::size_t count) {
            if (error) return;  // the server stopping ends the stream
            self->bytes += static_cast<long long>(count);
            self->seen_.append(self->chunk_.data(), count);
            for (std::size_t at; (at = self->seen_.find("\n\n")) != std::string::npos; self->seen_.erase(0, at + 2))
                if (self->seen_.compare(0, 6, "data: ") == 0 || self->seen_.find("\ndata: ") < at) ++self->events;
            self->ReadEvents();
        });
    }

    void Fail(const std::string& why) {
        if (failure.empty()) failure = "the teacher's page: " + why;
    }

    beast::tcp_stream login_;
    beast::tcp_stream stream_;
    unsigned short port_;
    std::string code_, key_, cookie_, text_, seen_;
    beast::flat_buffer buffer_;
    beast::http::request<beast::http::empty_body> request_;
    beast::http::response<beast::http::string_body> response_;
    std::array<char, 16 * 1024> chunk_{};
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fields of /proc/PID/stat after the command name: utime, stime, cutime, cstime in ticks.
bool ReadCpuTicks(pid_t pid, long long& own, long long& children) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) values.push_back(value);
    if (values.size() < 15) return false;
    own = std::stoll(values[11]) + std::stoll(values[12]);
    children = std::stoll(values[13]) + std::stoll(values[14]);
    return true;
}

std::string StatusField(pid_t pid, const std::string& name) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    int sessions = 50;
    bool live = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live") == 0) live = true;
        else sessions = std::atoi(argv[i]);
    }
    if (sessions < 1 || sessions > 500) {
        std::cerr << "usage: web_load_run [SESSIONS (1-500, default 50)] [--live]\n";
        return 2;
    }
    std::string classPattern = (fs::temp_directory_path() / "quillora-web-load-XXXXXX").string();
    fs::path classDir = mkdtemp(classPattern.data());
    {
        std::ofstream csv(classDir / "loadrun.csv");
        // No header row (make takes a test without one): the first choice is right, the rest wrong.
        for (int item = 1; item <= ItemCount; ++item) {
            csv << "Q" << (item < 10 ? "0" : "") << item << " LOAD most nearly means:,right";
            for (int choice = 2; choice <= ChoiceCount; ++choice) csv << ",wrong " << choice;
            csv << ",1\n";
        }
    }
    std::string make = std::string(QUILLORA_TOOL) + " make " + (classDir / "loadrun.csv").string() + " -o " +
                       (classDir / "LOADRUN.TST").string() + " >/dev/null && " + QUILLORA_TOOL + " new-log " +
                       (classDir / ScoreLogName).string() + " >/dev/null";
    if (std::system(make.c_str()) != 0) {
        std::cerr << "web_load_run: cannot make the test file\n";
        return 1;
    }

    int out[2];
    if (pipe(out) != 0) return 1;
    pid_t server = fork();
    if (server == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::string classArg = classDir.string(), maxSessions = std::to_string(sessions + 10);
        execl(QUILLORA_WEB_SERVER, QUILLORA_WEB_SERVER, "--class", classArg.c_str(), "--listen", "127.0.0.1:0",
              "--max-sessions", maxSessions.c_str(), "--program", QUILLORA_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* serverOutput = fdopen(out[0], "r");
    char line[4096];
    std::smatch match;
    std::string address, teacherKey;
    while (std::fgets(line, sizeof line, serverOutput)) {
        std::string text = line;
        if (text.rfind("Class address: ", 0) == 0) address = text;
        if (text.rfind("Teacher's page: ", 0) == 0) {
            std::size_t key = text.find("?key=");
            if (key != std::string::npos) teacherKey = text.substr(key + 5, text.find_first_of("\r\n", key) - key - 5);
            break;
        }
    }
    if (!std::regex_search(address, match, std::regex("http://[^:/]+:([0-9]+)/([0-9a-f]{32})/"))) {
        std::cerr << "web_load_run: the server printed no class address\n";
        return 1;
    }
    unsigned short port = static_cast<unsigned short>(std::stoi(match[1]));
    std::string code = match[2];

    asio::io_context io;
    std::vector<std::shared_ptr<Student>> students;
    std::shared_ptr<LiveViewer> viewer;
    if (live) {
        viewer = std::make_shared<LiveViewer>(io, port, code, teacherKey);
        viewer->Start();
    }
    auto started = std::chrono::steady_clock::now();
    for (int number = 1; number <= sessions; ++number) {
        students.push_back(std::make_shared<Student>(io, number, port, code));
        students.back()->Start();
    }
    // Until every student is done (the viewer's stream would keep the loop going), or 3 minutes.
    asio::steady_timer watch(io);
    std::function<void()> checkDone = [&] {
        watch.expires_after(std::chrono::milliseconds(100));
        watch.async_wait([&](beast::error_code) {
            bool allDone = true;
            for (auto& student : students) allDone = allDone && (student->finished || !student->failure.empty());
            if (allDone || std::chrono::steady_clock::now() - started > std::chrono::minutes(3)) io.stop();
            else checkDone();
        });
    };
    checkDone();
    io.run();
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Let the server collect the last programs before its counters are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long long serverTicks = 0, programTicks = 0;
    ReadCpuTicks(server, serverTicks, programTicks);
    std::string peakRss = StatusField(server, "VmHWM");
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    int finished = 0;
    for (auto& student : students) {
        if (student->finished) ++finished;
        else std::cerr << (student->failure.empty() ? student->Standing() : student->failure) << "\n";
    }
    std::string log = ReadFile(classDir / ScoreLogName);
    std::set<std::string> names;
    int whole = 0;
    for (std::size_t offset = 0; offset + ScoreRecordBytes <= log.size(); offset += ScoreRecordBytes) {
        ScoreRecordLayout record;
        std::memcpy(&record, log.data() + offset, ScoreRecordBytes);
        std::string name = TextOf(record.StudentName);
        std::string test = TextOf(record.TestName);
        std::string kind = TextOf(record.Kind);
        std::string percent = TextOf(record.Percentage);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (test == "LOADRUN" && kind == ScoreKind && percent == "100.00" && name.rfind("Student ", 0) == 0) {
            ++whole;
            names.insert(name);
        }
    }
    double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("sessions: %d, finished: %d, wall time: %.1f s\n", sessions, finished, wallSeconds);
    std::printf("score log: %zu bytes, %d whole records of %d students (%s)\n", log.size(), whole,
                static_cast<int>(names.size()), log.size() == std::size_t(ScoreRecordBytes) * sessions ? "no stray bytes" : "STRAY BYTES");
    std::printf("server: peak RSS %s, CPU %.2f s; the programs together: CPU %.2f s\n", peakRss.c_str(),
                serverTicks / tick, programTicks / tick);
    if (viewer) {
        if (!viewer->failure.empty()) std::cerr << viewer->failure << "\n";
        std::printf("live view: %ld events, %lld bytes\n", viewer->events, viewer->bytes);
    }
    fs::remove_all(classDir);
    return finished == sessions && whole == sessions && static_cast<int>(names.size()) == sessions ? 0 : 1;
}
