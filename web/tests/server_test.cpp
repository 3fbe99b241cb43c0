// The running server against real clients and the real program: what it serves and refuses,
// how sessions end, and that no program is ever left running or uncollected.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <fstream>

#include "formats/score_record.h"
#include "server_fixture.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;

namespace {

// The program has drawn its menu bar ("Exit" is not in the title box before it): it is running
// and reading keys.
constexpr const char* MenuBar = "Exit";

// Tests reach the fixture's server and directory through this class. Each test calls Start itself,
// since the arguments differ.
class WebServerTest : public ServerTest {
protected:
    // Valid after Start, which fills in code.
    std::string Terminal() const { return "/" + server.code + "/tty"; }
};

// Separates two kinds of refusal: a wrong code is answered with 403 and the advice to ask the
// teacher, while an unknown name under the right code, such as the score log, gets 404.
TEST_F(WebServerTest, ServesThePageOnlyUnderTheClassCode) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    struct Case {
        std::string target;
        int status;
        std::string bodyHas;
    };
    // Built after Start because the targets contain the code. HttpRequest sends a target as
    // written, so "/../" reaches the server unresolved.
    const Case cases[] = {
        {"/" + server.code + "/", 200, "xterm.js"},
        {"/" + server.code + "/page.js", 200, "OSC"},
        {"/" + server.code + "/xterm.js", 200, "Terminal"},
        {"/" + server.code, 301, ""},
        {"/", 404, ""},
        {"/" + server.code + "/" + ScoreLogName, 404, ""},
        {"/" + server.code + "/../page.js", 404, ""},
        {"/" + server.code + "x/", 403, "Ask your teacher"},
        {"/favicon.ico", 403, "Ask your teacher"},
        {"/" + std::string(32, '0') + "/", 403, "Ask your teacher"},
    };
    for (const Case& c : cases) {
        HttpAnswer answer = HttpRequest(server.port, c.target);
        EXPECT_EQ(answer.status, c.status) << c.target;
        EXPECT_NE(answer.body.find(c.bodyHas), std::string::npos) << c.target;
    }
    HttpAnswer page = HttpRequest(server.port, "/" + server.code + "/");
    EXPECT_NE(page.header("Content-Security-Policy").find("connect-src 'self'"), std::string::npos);
    EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
    // The same address that answers a GET with 200 refuses POST.
    EXPECT_EQ(HttpRequest(server.port, "/" + server.code + "/", {}, http::verb::post).status, 405);
    EXPECT_TRUE(server.SessionPids().empty()) << "no request may start a program";
}

// Each limit is tried on its own connection, and an ordinary request afterwards shows that the
// server still answers.
TEST_F(WebServerTest, RefusesAnOversizedRequestAndServesOn) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    HttpAnswer header = HttpRequest(server.port, "/" + server.code + "/", {{"X-Filler", std::string(20000, 'a')}});
    EXPECT_EQ(header.status, 431);
    // No body is passed, so HttpRequest sends the announced 5000 and no bytes after it. The 413
    // therefore rests on the declared length alone.
    HttpAnswer body = HttpRequest(server.port, "/" + server.code + "/",
                                  {{"Content-Length", "5000"}, {"Content-Type", "text/plain"}}, http::verb::post);
    EXPECT_EQ(body.status, 413);
    EXPECT_EQ(HttpRequest(server.port, "/" + server.code + "/").status, 200);
}

TEST_F(WebServerTest, AForeignOriginIsLoggedWithItsBytesEscaped) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient client;
    int status = 0;
    // C1 controls in UTF-8 (CSI, OSC) and a byte that is not UTF-8, as a header may carry them.
    std::string origin = "http://evil\xc2\x9b" "2J\xc2\x9d" "0;owned\xff.example";
    // A true error_code means failure, so this line expects the upgrade to be refused; status
    // holds the HTTP answer.
    EXPECT_TRUE(client.Connect(server.port, Terminal(), origin, &status));
    EXPECT_EQ(status, 403);
    std::optional<std::string> line = server.WaitForLine("refused: a page from another origin");
    ASSERT_TRUE(line);
    // The bytes C2 9B form one character and are logged by its code point as \x9b, while the lone
    // byte FF, which is not UTF-8, appears as \xff.
    EXPECT_NE(line->find("(http://evil\\x9b2J\\x9d0;owned\\xff.example)"), std::string::npos) << *line;
    // Passes the printable range 0x20 to 0x7e. Where char is signed, bytes from 0x80 up are
    // negative and fail the first comparison.
    for (char c : *line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte in the line: " << int(static_cast<unsigned char>(c));
}

TEST_F(WebServerTest, RefusesSocketsWithoutTheCodeOrFromAnotherOrigin) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    struct Case {
        std::string target;
        std::string origin;
        int status;
    };
    // The first two cases have a good origin and a bad code, the next four a good path and a bad
    // or absent origin. Another port on the same host counts as another origin. The last case
    // passes both checks and fails on its path with 404.
    const Case cases[] = {
        {"/" + std::string(32, 'a') + "/tty", PageOrigin(), 403},
        {"/tty", PageOrigin(), 403},
        {Terminal(), "http://evil.example", 403},
        {Terminal(), "http://127.0.0.1:1", 403},
        {Terminal(), "null", 403},
        {Terminal(), "", 403},
        {"/" + server.code + "/tty/", PageOrigin(), 404},
    };
    for (const Case& c : cases) {
        // A new client for each case, as a refused handshake leaves the old stream of no further
        // use.
        TtyClient client;
        int status = 0;
        EXPECT_TRUE(client.Connect(server.port, c.target, c.origin, &status)) << c.target << " from " << c.origin;
        EXPECT_EQ(status, c.status) << c.target << " from " << c.origin;
    }
    EXPECT_TRUE(server.SessionPids().empty());
    // The control case: the right code and origin succeed on the same server, and the count of one
    // shows that the refusals above started nothing.
    TtyClient page;
    ASSERT_FALSE(page.ConnectAsPage(server));
    EXPECT_TRUE(page.WaitForOutput(MenuBar));
    EXPECT_EQ(server.SessionPids().size(), 1u);
}

// The order of connecting matters here: other becomes session 1 and sender session 2, and the log
// pattern and pid indexes below depend on it.
TEST_F(WebServerTest, AnOverlongMessageEndsItsSessionAlone) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient other, sender;
    ASSERT_FALSE(other.ConnectAsPage(server));
    ASSERT_FALSE(sender.ConnectAsPage(server));
    ASSERT_TRUE(sender.WaitForOutput(MenuBar));
    // One message of 1048576 bytes.
    sender.Send(std::string(1 << 20, 'x'));
    EXPECT_TRUE(sender.WaitForEnd());
    // The close frame says 1009, unless the reset of the unread rest of the message overtakes it.
    EXPECT_TRUE(sender.closeReason.code == websocket::close_code::too_big ||
                sender.endError != websocket::error::closed)
        << sender.endError.message();
    EXPECT_TRUE(server.WaitForLine("session 2 end: .*\\(a message too long\\)"));
    std::vector<pid_t> pids = server.SessionPids();
    ASSERT_EQ(pids.size(), 2u);
    // pids follows the start lines, so index 1 is the sender's program, which must go, and index 0
    // the other's, which must stay.
    EXPECT_TRUE(WaitUntilGone({pids[1]}));
    EXPECT_TRUE(ProcessExists(pids[0]));
    // Nothing was read for this client until now; its menu was waiting in the socket.
    ASSERT_TRUE(other.WaitForOutput(MenuBar));
    other.Send("E\r");  // the other session still answers: Exit ends its program
    ASSERT_TRUE(other.WaitForEnd());
    EXPECT_NE(other.endNotice.find("\"exitCode\":0"), std::string::npos) << other.endNotice;
    EXPECT_TRUE(WaitUntilGone(server.SessionPids()));
}

TEST_F(WebServerTest, TheSessionCapRefusesWithoutStartingAProgram) {
    ASSERT_TRUE(server.Start(classDirectory.path, {"--max-sessions", "2"}));
    TtyClient first, second, third;
    ASSERT_FALSE(first.ConnectAsPage(server));
    ASSERT_FALSE(second.ConnectAsPage(server));
    ASSERT_TRUE(first.WaitForOutput(MenuBar));
    ASSERT_TRUE(second.WaitForOutput(MenuBar));
    // The upgrade itself succeeds. The refusal follows as a WebSocket close with code 1013, so the
    // page can show the reason.
    ASSERT_FALSE(third.ConnectAsPage(server));
    EXPECT_TRUE(third.WaitForEnd());
    EXPECT_EQ(third.closeReason.code, websocket::close_code::try_again_later);
    EXPECT_EQ(std::string(third.closeReason.reason.c_str()), "The class is full: please try again later.");
    EXPECT_TRUE(server.WaitForLine("refused: The class is full"));
    // Still two: the refused client got no program.
    EXPECT_EQ(server.SessionPids().size(), 2u);

    // A place given back is a place for the next student.
    first.DropConnection();
    // The end line must appear before the next client connects, or the place might still be taken
    // and the fourth refused as well.
    ASSERT_TRUE(server.WaitForLine("session 1 end: .*\\(connection lost\\)"));
    TtyClient fourth;
    ASSERT_FALSE(fourth.ConnectAsPage(server));
    EXPECT_TRUE(fourth.WaitForOutput(MenuBar));
    // The first, second and fourth clients; pids of ended sessions stay in the list.
    EXPECT_EQ(server.SessionPids().size(), 3u);
}

TEST_F(WebServerTest, PerAddressLimitWhenAsked) {
    ASSERT_TRUE(server.Start(classDirectory.path, {"--per-address", "1"}));
    TtyClient first, second;
    ASSERT_FALSE(first.ConnectAsPage(server));
    ASSERT_TRUE(first.WaitForOutput(MenuBar));
    ASSERT_FALSE(second.ConnectAsPage(server));
    EXPECT_TRUE(second.WaitForEnd());
    EXPECT_EQ(second.closeReason.code, websocket::close_code::try_again_later);
    EXPECT_EQ(server.SessionPids().size(), 1u);
}

// Two connections stall in different ways: silent sends nothing, and halfRequest sends a request
// line without the blank line that would end its header. Both must be closed while a proper
// session beside them lives on.
TEST_F(WebServerTest, ASilentClientLosesItsConnectionAndOthersGoOn) {
    ASSERT_TRUE(server.Start(classDirectory.path, {"--handshake-seconds", "1"}));
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket silent(io), halfRequest(io);
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), server.port);
    silent.connect(endpoint);
    halfRequest.connect(endpoint);
    boost::asio::write(halfRequest, boost::asio::buffer(std::string("GET /" + server.code + "/tty HTTP/1.1\r\n")));

    TtyClient student;
    ASSERT_FALSE(student.ConnectAsPage(server));
    auto started = std::chrono::steady_clock::now();
    // Each read blocks until the server closes the connection. eof is the orderly close; a
    // received byte or a reset would fail the check.
    for (auto* socket : {&silent, &halfRequest}) {
        char byte;
        beast::error_code error;
        boost::asio::read(*socket, boost::asio::buffer(&byte, 1), error);
        EXPECT_EQ(error, boost::asio::error::eof);
    }
    // One bound for both reads together, well above the one-second handshake limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(student.WaitForOutput(MenuBar)) << "the session beside them goes on";
    EXPECT_EQ(server.SessionPids().size(), 1u);
}

TEST_F(WebServerTest, AnIdleSessionIsEnded) {
    ASSERT_TRUE(server.Start(classDirectory.path, {"--idle-minutes", "0.04"}));  // 2.4 s
    TtyClient student;
    ASSERT_FALSE(student.ConnectAsPage(server));
    ASSERT_TRUE(student.WaitForOutput(MenuBar));
    // The client just reads and sends no key, so the idle time runs out; ten seconds leave ample
    // room beyond the 2.4.
    EXPECT_TRUE(student.WaitForEnd(10s));
    EXPECT_NE(student.endNotice.find("\"reason\":\"idle too long\""), std::string::npos) << student.endNotice;
    EXPECT_TRUE(server.WaitForLine("session 1 end: .*\\(idle too long\\)"));
    EXPECT_TRUE(WaitUntilGone(server.SessionPids()));
}

// The connection is cut after one answer, with the test unfinished, so a score record must not
// appear in the log, not even in part.
TEST_F(WebServerTest, ADisconnectMidTestHangsUpTheProgramAndKeepsTheLogWhole) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient student;
    ASSERT_FALSE(student.ConnectAsPage(server));
    ASSERT_TRUE(student.StartTest("loanword", "Ann Lee"));
    student.Send("1");
    // Gives the program time to take in the answer before the line drops.
    std::this_thread::sleep_for(300ms);
    student.DropConnection();
    // Signal 1 is SIGHUP, the hangup a program gets when its terminal goes away.
    ASSERT_TRUE(server.WaitForLine("session 1 end: killed by signal 1 \\(connection lost\\)"));
    EXPECT_TRUE(WaitUntilGone(server.SessionPids()));
    // The directory began with an empty log, so a size of 0 means nothing was written.
    EXPECT_EQ(fs::file_size(classDirectory.path / ScoreLogName), 0u) << "no half record";
}

TEST_F(WebServerTest, AProgramKilledWithSigkillIsReportedAndOthersGoOn) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient victim, other;
    ASSERT_FALSE(victim.ConnectAsPage(server));
    ASSERT_FALSE(other.ConnectAsPage(server));
    ASSERT_TRUE(victim.WaitForOutput(MenuBar));
    ASSERT_TRUE(other.WaitForOutput(MenuBar));
    // The victim connected first, so its pid is on the line of session 1.
    std::optional<std::string> victimStart = server.WaitForLine("session 1 start");
    ASSERT_TRUE(victimStart);
    // Skips the four characters of "pid "; stoi then stops at the closing bracket, so "pid 812)"
    // gives 812.
    pid_t victimPid = std::stoi(victimStart->substr(victimStart->find("pid ") + 4));
    kill(victimPid, SIGKILL);
    ASSERT_TRUE(victim.WaitForEnd());
    EXPECT_NE(victim.endNotice.find("\"signal\":9"), std::string::npos) << victim.endNotice;
    // The reason in brackets tells a program that ended by itself from a lost connection, and the
    // signal number shows how it ended.
    EXPECT_TRUE(server.WaitForLine("session 1 end: killed by signal 9 \\(the program ended\\)"));
    EXPECT_TRUE(WaitUntilGone({victimPid}));
    // The other session must still react to a key, not merely keep its process.
    other.Send("O\r");
    EXPECT_TRUE(other.WaitForOutput("LOANWORD"));
}

TEST_F(WebServerTest, ARemovedClassDirectoryRefusesNewSessionsOnly) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient running;
    ASSERT_FALSE(running.ConnectAsPage(server));
    ASSERT_TRUE(running.WaitForOutput(MenuBar));
    // The running session keeps its program; what changes is the answer to clients who connect
    // from now on.
    fs::remove_all(classDirectory.path);
    TtyClient late;
    // As with a full class, the handshake succeeds and the refusal comes as a close code, here
    // 1011.
    ASSERT_FALSE(late.ConnectAsPage(server));
    EXPECT_TRUE(late.WaitForEnd());
    EXPECT_EQ(late.closeReason.code, websocket::close_code::internal_error);
    EXPECT_TRUE(server.WaitForLine("refused: the class directory .* is gone"));
    EXPECT_EQ(server.SessionPids().size(), 1u);
    running.Send("T\r");  // the running session still answers: Test without a test loaded
    EXPECT_TRUE(running.WaitForOutput("No file opened yet"));
}

TEST_F(WebServerTest, APortInUseGivesOneLineAndExitCode1) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    ServerProcess second;
    // Start returns false because this server prints no class address. It has already recorded the
    // pid, so the status can be collected on the next line.
    EXPECT_FALSE(second.Start(classDirectory.path, {}, "127.0.0.1:" + std::to_string(server.port)));
    // A timeout gives -1, for which WIFEXITED is false, so the assertion below catches that case
    // too.
    int status = second.WaitForExit(5s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Read after the exit, when the message is complete. The whole text is compared, so an extra
    // line would fail.
    EXPECT_EQ(second.ErrorOutput(), "quillora-web: cannot listen on 127.0.0.1:" + std::to_string(server.port) +
                                        ": Address already in use\n");
    // The first server must not be disturbed by the failed attempt on its port.
    EXPECT_EQ(HttpRequest(server.port, "/" + server.code + "/").status, 200);
}

// Exit code 2 marks a command line that was refused, apart from the 1 used when the port cannot be
// had.
TEST_F(WebServerTest, ACommandLineItCannotTakeGivesOneLineUnderItsNameAndExitCode2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    // A value out of range, a value that is no number, and an unknown option holding control
    // bytes, which must come back escaped: the bell character as \x07.
    const Case cases[] = {
        {{"--max-sessions", "0"}, "quillora-web: --max-sessions: Value 0 not in range 1 to 10000; see quillora-web --help\n"},
        {{"--idle-minutes", "soon"}, "quillora-web: --idle-minutes: soon is not a number from 0.01 to 1440; see quillora-web --help\n"},
        {{"--bogus\x1b]0;x\a"}, "quillora-web: The following argument was not expected: --bogus\\x1b]0;x\\x07; "
                                 "see quillora-web --help\n"},
    };
    for (const Case& c : cases) {
        // A fresh process for each case; its destructor removes the file that held the error
        // output.
        ServerProcess refused;
        EXPECT_FALSE(refused.Start(classDirectory.path, c.arguments));
        int status = refused.WaitForExit(5s);
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments[0];
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.arguments[0];
        EXPECT_EQ(refused.ErrorOutput(), c.line);
    }
}

// Checks a stop from both sides: the programs must be gone, and each client must have been told
// why its session ended.
TEST_F(WebServerTest, StoppingTheServerHangsUpEverySession) {
    ASSERT_TRUE(server.Start(classDirectory.path));
    TtyClient first, second;
    ASSERT_FALSE(first.ConnectAsPage(server));
    ASSERT_FALSE(second.ConnectAsPage(server));
    ASSERT_TRUE(first.WaitForOutput(MenuBar));
    ASSERT_TRUE(second.WaitForOutput(MenuBar));
    std::vector<pid_t> pids = server.SessionPids();
    // Stop collects the server and clears its pid, so the second Stop in TearDown returns at once.
    int status = server.Stop();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Tighter than the default of ten seconds: the server has already exited, so its programs
    // should be gone almost at once.
    EXPECT_TRUE(WaitUntilGone(pids, 1s));
    for (TtyClient* client : {&first, &second}) {
        // The server no longer runs, but what it sent before exiting still waits in the client's
        // socket and can be read now.
        EXPECT_TRUE(client->WaitForEnd());
        EXPECT_NE(client->endNotice.find("the server is stopping"), std::string::npos) << client->endNotice;
    }
}

}  // namespace
