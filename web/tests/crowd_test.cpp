// The server under crowds and clients that misbehave: a thousand slow or silent connections,
// the open-file limit of a usual login, a client that reads nothing, one that sends faster
// than its program reads. The students beside them get their page and their whole session.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "connection_flood.h"
#include "server_fixture.h"
#include "temp_directory.h"

namespace fs = std::filesystem;
namespace websocket = boost::beast::websocket;

namespace {

// The crowds' sessions get twice the usual time to end after the server.
class CrowdTest : public ServerTest {
protected:
    CrowdTest() : ServerTest(10s) {}

    void SetUp() override { ASSERT_TRUE(MakeWholeTestFile(classDirectory.path)); }

    std::string Page() const { return "/" + server.code + "/"; }

    // The page, then a whole test, as a student at the given address takes it.
    void ExpectAWholeSessionFrom(const std::string& address, const std::string& name) {
        HttpAnswer page = HttpRequest(server.port, Page(), {}, boost::beast::http::verb::get, address);
        EXPECT_EQ(page.status, 200) << "the page for " << address;
        TtyClient student(address);
        ASSERT_FALSE(student.ConnectAsPage(server));
        EXPECT_EQ(TakeWholeTest(student, name), "");
    }

    long ScoreLogBytes() { return static_cast<long>(fs::file_size(classDirectory.path / "QUARB.SCR")); }
};

// A long handshake limit, so that every connection the server closes was dropped to make room.
const std::vector<std::string> NoDeadlineDrops = {"--handshake-seconds", "60"};

TEST_F(CrowdTest, AThousandSlowAndSilentConnectionsFromOneAddressLeaveTheOthersAlone) {
    ASSERT_TRUE(server.Start(classDirectory.path, NoDeadlineDrops));
    ConnectionFlood flood(server.port, "127.0.0.1", 500, 500);
    ASSERT_TRUE(flood.WaitUntilConnected(20s));
    ExpectAWholeSessionFrom("127.0.0.2", "Ann Lee");
    ExpectAWholeSessionFrom("127.0.0.3", "Bo Chen");
    EXPECT_EQ(ScoreLogBytes(), 2 * 62);
    // A slow student of another address keeps its place while the crowd pushes out its own.
    EXPECT_EQ(SlowRequest(server.port, Page(), "127.0.0.4", 2s), 200);
    // The crowd only ever pushed out its own: all but 32 of its connections were closed, again and again.
    EXPECT_GE(flood.ClosedByServer(), 1000 - 32);
}

TEST_F(CrowdTest, WithoutTheCapPerAddressTheLongestWaitingMakeRoom) {
    std::vector<std::string> arguments = NoDeadlineDrops;
    arguments.insert(arguments.end(), {"--waiting-per-address", "0"});
    ASSERT_TRUE(server.Start(classDirectory.path, arguments));
    ConnectionFlood flood(server.port, "127.0.0.1", 500, 500);
    ASSERT_TRUE(flood.WaitUntilConnected(20s));
    long closedBefore = flood.ClosedByServer();
    // The pool holds 4 x 40 + 64: the rest of the thousand have pushed out the oldest.
    EXPECT_GE(closedBefore, 1000 - 224);
    ExpectAWholeSessionFrom("127.0.0.1", "Ann Lee");
    EXPECT_EQ(ScoreLogBytes(), 62);
    // Without the cap a slow request from any address is among the oldest, and goes.
    EXPECT_EQ(SlowRequest(server.port, Page(), "127.0.0.4", 2s), 0);
    EXPECT_GT(flood.ClosedByServer(), closedBefore) << "the crowd's reconnections go on pushing out its oldest";
}

// The connections of many students at once, each read in turn: the menu bar, or the refusal.
struct Class {
    explicit Class(int size) {
        for (int i = 0; i < size; ++i) students.push_back(std::make_unique<TtyClient>());
    }
    std::vector<std::unique_ptr<TtyClient>> students;
};

TEST_F(CrowdTest, UnderTheUsualOpenFileLimitTheServerRaisesItAndSeatsEveryStudent) {
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    if (usual.rlim_max < 8192) GTEST_SKIP() << "the hard open-file limit here is " << usual.rlim_max;
    usual.rlim_cur = 1024;
    server.openFileLimit = usual;
    ASSERT_TRUE(server.Start(classDirectory.path, {"--max-sessions", "2000"}));
    EXPECT_TRUE(server.WaitForLine("^Open-file limit raised from 1024 to "));
    // More students than 1024 descriptors could have held (a socket and a terminal each).
    Class students(560);
    for (auto& student : students.students) ASSERT_FALSE(student->ConnectAsPage(server));
    int seated = 0;
    for (auto& student : students.students) seated += student->WaitForOutput("Exit", 20s) ? 1 : 0;
    EXPECT_EQ(seated, 560);
}

TEST_F(CrowdTest, AHardOpenFileLimitIsSaidAndEveryStudentPastItIsToldTheClassIsFull) {
    rlimit tight{1024, 1024};
    server.openFileLimit = tight;
    ASSERT_TRUE(server.Start(classDirectory.path, {"--max-sessions", "2000"}));
    std::optional<std::string> said = server.WaitForLine("^The open-file limit of 1024 holds [0-9]+ sessions, not 2000");
    ASSERT_TRUE(said);
    int held = std::stoi(said->substr(said->find("holds ") + 6));
    EXPECT_GT(held, 100);
    Class students(held + 20);
    for (auto& student : students.students) ASSERT_FALSE(student->ConnectAsPage(server));
    int seated = 0, toldFull = 0;
    for (auto& student : students.students) {
        if (student->WaitForOneOf({"Exit"}, 0, 20s) == 0) {
            ++seated;
            continue;
        }
        if (student->closeReason.code == websocket::close_code::try_again_later &&
            std::string(student->closeReason.reason.c_str()) == "The class is full: please try again later.")
            ++toldFull;
    }
    EXPECT_EQ(seated, held);
    EXPECT_EQ(toldFull, 20) << "every student past the limit is told so, none left with a silent close";
}

// The server's resident memory, in KiB.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class MisbehavingClientTest : public CrowdTest {
protected:
    void SetUp() override {
        CrowdTest::SetUp();
        ASSERT_TRUE(server.Start(classDirectory.path, {"--program", QUILLORA_TEST_PROGRAMS "/stress_program.sh"}));
        ASSERT_FALSE(neighbour.ConnectAsPage(server));
        ASSERT_TRUE(neighbour.WaitForOutput("ready"));
        neighbour.Send("e");
    }

    // The neighbour's session answers a key with that key.
    bool NeighbourAnswers(const std::string& key) {
        std::size_t from = neighbour.output.size();
        neighbour.Send(key);
        return neighbour.WaitForOneOf({key}, from, 5s) == 0;
    }

    TtyClient neighbour{"127.0.0.2"};
};

TEST_F(MisbehavingClientTest, AClientThatReadsNothingCostsBoundedMemory) {
    TtyClient deaf;
    ASSERT_FALSE(deaf.ConnectAsPage(server));
    ASSERT_TRUE(deaf.WaitForOutput("ready"));
    deaf.Send("f");  // its program now writes without end, and the client never reads again
    std::this_thread::sleep_for(1s);
    long early = ResidentKiB(server.Pid());
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(NeighbourAnswers("k" + std::to_string(round)));
    }
    long late = ResidentKiB(server.Pid());
    // Unbounded buffering would hold hundreds of MiB by now: the program writes that much a second.
    EXPECT_LT(late - early, 8 * 1024) << early << " KiB, then " << late << " KiB";
}

TEST_F(MisbehavingClientTest, AClientThatSendsFasterThanItsProgramReadsLosesNothing) {
    TtyClient fast;
    ASSERT_FALSE(fast.ConnectAsPage(server));
    ASSERT_TRUE(fast.WaitForOutput("ready"));
    fast.Send("s");
    std::string sent;
    std::mt19937 random(21);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 262144; ++i) sent += letters[random() % letters.size()];
    std::thread sender([&] {
        for (std::size_t at = 0; at < sent.size(); at += 4096) fast.Send(sent.substr(at, 4096));
    });
    EXPECT_TRUE(NeighbourAnswers("x")) << "while the sender waits, the others are served";
    sender.join();
    ASSERT_TRUE(fast.WaitForOutput("got all", 20s));
    std::vector<pid_t> pids = server.SessionPids();
    ASSERT_EQ(pids.size(), 2u);
    std::string bytes = ReadFileBytes(classDirectory.path / ("received-" + std::to_string(pids[1])));
    EXPECT_TRUE(bytes == sent) << "received " << bytes.size() << " of " << sent.size() << " bytes";
}

}  // namespace
