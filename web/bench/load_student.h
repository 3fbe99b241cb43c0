#pragma once
// One student of the load run: the keys of a whole 20-item test typed as the screen allows,
// the screen kept by libvterm as a browser would draw it, and the echo of every letter of the
// name timed from the key to the letter on the screen. The student reaches the program either
// through quillora-web's WebSocket or through a pseudo-terminal of its own, for comparison.
#include <sys/types.h>
#include <vterm.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

inline constexpr int LoadTestItems = 20;

class LoadStudent : public std::enable_shared_from_this<LoadStudent> {
public:
    explicit LoadStudent(std::string name);
    virtual ~LoadStudent();

    virtual void Start() = 0;

    bool finished = false;                 // the program ended well after the last step
    std::string failure;
    std::vector<double> echoMilliseconds;  // one per letter of the name

    // Where an unfinished session stands: the text it waits for, and the screen.
    std::string Standing();

protected:
    // The transport's part: send bytes in order, and report what comes and the end.
    virtual void Write(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) = 0;
    void Received(const char* bytes, std::size_t count);
    void Fail(const std::string& why);
    bool AllStepsDone() const { return nextStep_ == steps_.size(); }

    std::string name_;

private:
    struct Step {
        std::string waitFor;  // text on the screen (or, with gone, no longer on it)
        std::string send;     // then these keys
        bool gone = false;
        bool typeName = false;  // type the name a letter at a time, each after the last one's echo
    };

    void TypeWhatTheScreenAllows();
    void TakeEcho();
    void Send(const std::string& keys);
    void WriteNext();
    std::string ScreenText();

    VTerm* terminal_;
    VTermScreen* screen_;
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    std::vector<std::shared_ptr<std::string>> pending_;
    // The name being typed: the letters sent so far, where the first one went, and when the
    // last one was sent.
    int lettersSent_ = -1;
    VTermPos nameStart_{};
    std::chrono::steady_clock::time_point letterSentAt_;
};

// Through quillora-web: a WebSocket from its own loopback address, as the class page opens it.
class WebStudent : public LoadStudent {
public:
    WebStudent(boost::asio::io_context& io, std::string name, std::string from, unsigned short port,
               std::string code);
    void Start() override;

private:
    void Write(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) override;
    void Read();

    boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
    boost::beast::flat_buffer buffer_;
    std::string from_;
    unsigned short port_;
    std::string code_;
};

// The same program in a pseudo-terminal of the load run's own, without the server.
class PtyStudent : public LoadStudent {
public:
    PtyStudent(boost::asio::io_context& io, std::string name, std::string program, std::string classDirectory);
    void Start() override;
    pid_t Pid() const { return pid_; }

private:
    void Write(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) override;
    void Read();

    boost::asio::posix::stream_descriptor pty_;
    std::string program_;
    std::string classDirectory_;
    pid_t pid_ = -1;
    char chunk_[16 * 1024];
};
