// The load run of quillora-web: classes of the given sizes in turn, each student taking a
// 20-item test over the WebSocket with the real program, read back through libvterm as a
// browser would draw it, and beside them a few students on pseudo-terminals of their own.
// Reports for each class side by side: the server's memory and CPU per session, the echo of a
// typed letter through the server and on a local terminal (median and 99th percentile), and
// whether every record reached the score log whole. With --live a teacher's page watches each
// class on its live view, so that its cost shows in the server's figures. A benchmark: numbers,
// not a pass mark.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "formats/score_record.h"
#include "formats/test_item.h"
#include "live_viewer.h"
#include "load_student.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace fs = std::filesystem;

namespace {

constexpr int MaxSessions = 20000;
constexpr int LocalStudents = 20;  // on pseudo-terminals of the load run's own, beside each class

struct ClassResult {
    int sessions = 0;
    int finished = 0;
    int localFinished = 0;
    int locals = 0;
    int wholeRecords = 0;
    bool strayBytes = false;
    double wallSeconds = 0;
    long baselineKiB = 0, peakKiB = 0;
    double serverCpuSeconds = 0, programsCpuSeconds = 0;
    double loadRunCpuSeconds = 0;  // this process's own: the students' screens and keys
    std::vector<double> serverEcho, localEcho;
    std::string serverSaid;  // the server's lines about its open-file limit, if any
    std::vector<std::string> failures;
    bool live = false;  // a teacher's page watched the run on its live view
    long liveEvents = 0;
    long long liveBytes = 0;
};

// A counted text of a record, its length byte held to the field's room.
template <int N>
std::string TextOf(const CountedString<N>& field) {
    return std::string(reinterpret_cast<const char*>(field.text), std::min<int>(field.length, N));
}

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

long StatusKiB(pid_t pid, const std::string& name) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Descriptors for the server (its own rule: two per session, one per waiting connection and a
// few) and for this process (a socket per student, a terminal per local one), with room.
void RaiseOpenFileLimitFor(int sessions) {
    rlim_t needed = static_cast<rlim_t>(8 * sessions + 1024);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < needed) {
        rlimit raised{needed, needed};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return;  // as root; else the server says what it holds
    }
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// A test of LoadTestItems questions whose first choice is right, and an empty score log.
bool MakeClass(const fs::path& classDir) {
    std::ofstream csv(classDir / "loadrun.csv");
    // No header row (make takes a test without one): the first choice is right, the rest wrong.
    for (int item = 1; item <= LoadTestItems; ++item) {
        csv << "Q" << (item < 10 ? "0" : "") << item << " LOAD most nearly means:,right";
        for (int choice = 2; choice <= ChoiceCount; ++choice) csv << ",wrong " << choice;
        csv << ",1\n";
    }
    csv.close();
    std::string make = std::string(QUILLORA_TOOL) + " make " + (classDir / "loadrun.csv").string() + " -o " +
                       (classDir / "LOADRUN.TST").string() + " >/dev/null && " + QUILLORA_TOOL + " new-log " +
                       (classDir / ScoreLogName).string() + " >/dev/null";
    return std::system(make.c_str()) == 0;
}

// Starts the server for the class; returns its pid, its port and class code, and what it said
// before the class address.
pid_t StartServer(const fs::path& classDir, int sessions, unsigned short& port, std::string& code,
                  std::string& teacherKey, std::string& said) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t server = fork();
    if (server == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::string classArg = classDir.string(), maxSessions = std::to_string(std::min(sessions + 10, 10000));
        execl(QUILLORA_WEB_SERVER, QUILLORA_WEB_SERVER, "--class", classArg.c_str(), "--listen", "127.0.0.1:0",
              "--max-sessions", maxSessions.c_str(), "--program", QUILLORA_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* output = fdopen(out[0], "r");
    char line[4096];
    std::string address;
    bool qrCode = false;  // the lines between the class address and the teacher's page
    while (std::fgets(line, sizeof line, output)) {
        std::string text = line;
        if (text.rfind("Class address: ", 0) == 0) {
            address = text;
            qrCode = true;
        } else if (text.rfind("Teacher's page: ", 0) == 0) {
            std::size_t key = text.find("?key=");
            if (key != std::string::npos) teacherKey = text.substr(key + 5, text.find_first_of("\r\n", key) - key - 5);
            break;
        } else if (!qrCode) {
            said += text;
        }
    }
    // The server's later lines (one per session) are read and dropped, so that it never waits on them.
    std::thread([output] {
        char rest[4096];
        while (std::fgets(rest, sizeof rest, output)) {
        }
        std::fclose(output);
    }).detach();
    std::smatch match;
    if (!std::regex_search(address, match, std::regex("http://[^:/]+:([0-9]+)/([0-9a-f]{32})/"))) return -1;
    port = static_cast<unsigned short>(std::stoi(match[1]));
    code = match[2];
    return server;
}

// Counts the records of the score log that are whole and belong to a student of this class.
void CountRecords(const fs::path& classDir, ClassResult& result) {
    std::string log = ReadFile(classDir / ScoreLogName);
    std::set<std::string> names;
    for (std::size_t offset = 0; offset + ScoreRecordBytes <= log.size(); offset += ScoreRecordBytes) {
        ScoreRecordLayout record;
        std::memcpy(&record, log.data() + offset, ScoreRecordBytes);
        std::string name = TextOf(record.StudentName);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (TextOf(record.TestName) == "LOADRUN" && TextOf(record.Kind) == ScoreKind &&
            TextOf(record.Percentage) == "100.00" && (name.rfind("Student ", 0) == 0 || name.rfind("Local ", 0) == 0))
            names.insert(name);
    }
    result.wholeRecords = static_cast<int>(names.size());
    // Anything in the log but the whole records of this class's students (one each) is stray.
    result.strayBytes = log.size() != std::size_t(ScoreRecordBytes) * names.size();
}

// The loopback address of student number: one of its own, as in a class of laptops.
std::string StudentAddress(int number) {
    return "127.1." + std::to_string(number / 250) + "." + std::to_string(number % 250 + 1);
}

ClassResult RunClass(int sessions, bool live) {
    ClassResult result;
    result.sessions = sessions;
    result.live = live;
    result.locals = std::min(sessions, LocalStudents);
    std::string classPattern = (fs::temp_directory_path() / "quillora-web-load-XXXXXX").string();
    fs::path classDir = mkdtemp(classPattern.data());
    if (!MakeClass(classDir)) {
        result.failures.push_back("cannot make the test file");
        return result;
    }
    unsigned short port = 0;
    std::string code, teacherKey;
    pid_t server = StartServer(classDir, sessions, port, code, teacherKey, result.serverSaid);
    if (server < 0) {
        result.failures.push_back("the server printed no class address");
        return result;
    }
    result.baselineKiB = StatusKiB(server, "VmRSS");

    boost::asio::io_context io;
    double ownCpuBefore = OwnCpuSeconds();
    std::vector<std::shared_ptr<LoadStudent>> web, local;
    std::shared_ptr<LiveViewer> viewer;
    asio::steady_timer watch(io);
    std::function<void()> closeViewerWhenDone;
    if (live) {
        viewer = std::make_shared<LiveViewer>(io, port, code, teacherKey);
        viewer->Start();
    }
    auto started = std::chrono::steady_clock::now();
    for (int number = 1; number <= sessions; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "Student %05d", number);
        web.push_back(std::make_shared<WebStudent>(io, name, StudentAddress(number), port, code));
        web.back()->Start();
    }
    for (int number = 1; number <= result.locals; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "Local %05d", number);
        local.push_back(std::make_shared<PtyStudent>(io, name, QUILLORA_PROGRAM, classDir.string()));
        local.back()->Start();
    }
    // The viewer's stream would keep the loop going: it is closed once every student is done.
    closeViewerWhenDone = [&] {
        watch.expires_after(std::chrono::milliseconds(100));
        watch.async_wait([&](beast::error_code) {
            bool done = true;
            for (auto* students : {&web, &local})
                for (auto& student : *students) done = done && (student->finished || !student->failure.empty());
            if (done) viewer->Close();
            else closeViewerWhenDone();
        });
    };
    if (viewer) closeViewerWhenDone();
    // Bounded in time: three minutes, longer for a large class.
    io.run_for(std::chrono::seconds(std::max(180, std::min(600, sessions / 15))));
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.loadRunCpuSeconds = OwnCpuSeconds() - ownCpuBefore;

    // Let the server collect the last programs before its counters are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long long serverTicks = 0, programTicks = 0;
    ReadCpuTicks(server, serverTicks, programTicks);
    result.peakKiB = StatusKiB(server, "VmHWM");
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    result.serverCpuSeconds = serverTicks / tick;
    result.programsCpuSeconds = programTicks / tick;

    for (auto& student : web) {
        if (student->finished) ++result.finished;
        else result.failures.push_back(student->failure.empty() ? student->Standing() : student->failure);
        result.serverEcho.insert(result.serverEcho.end(), student->echoMilliseconds.begin(), student->echoMilliseconds.end());
    }
    for (auto& student : local) {
        if (student->finished) ++result.localFinished;
        else result.failures.push_back(student->failure.empty() ? student->Standing() : student->failure);
        result.localEcho.insert(result.localEcho.end(), student->echoMilliseconds.begin(), student->echoMilliseconds.end());
        if (!student->finished) kill(std::static_pointer_cast<PtyStudent>(student)->Pid(), SIGKILL);
    }
    if (viewer) {
        if (!viewer->failure.empty()) result.failures.push_back(viewer->failure);
        result.liveEvents = viewer->events;
        result.liveBytes = viewer->bytes;
    }
    CountRecords(classDir, result);
    fs::remove_all(classDir);
    return result;
}

void PrintRow(const std::string& label, const std::vector<ClassResult>& results,
              const std::function<std::string(const ClassResult&)>& cell) {
    std::printf("%-44s", label.c_str());
    for (const ClassResult& result : results) std::printf(" %18s", cell(result).c_str());
    std::printf("\n");
}

std::string Format(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void PrintTable(const std::vector<ClassResult>& results) {
    PrintRow("", results, [](const ClassResult& r) { return std::to_string(r.sessions) + " sessions"; });
    PrintRow("finished through the server", results,
             [](const ClassResult& r) { return std::to_string(r.finished) + "/" + std::to_string(r.sessions); });
    PrintRow("finished on local terminals", results,
             [](const ClassResult& r) { return std::to_string(r.localFinished) + "/" + std::to_string(r.locals); });
    PrintRow("whole records in the score log", results, [](const ClassResult& r) {
        return std::to_string(r.wholeRecords) + "/" + std::to_string(r.sessions + r.locals) +
               (r.strayBytes ? " STRAY" : "");
    });
    PrintRow("wall time (s)", results, [](const ClassResult& r) { return Format("%.1f", r.wallSeconds); });
    PrintRow("server peak RSS (MiB)", results, [](const ClassResult& r) { return Format("%.1f", r.peakKiB / 1024.0); });
    PrintRow("server memory per session (KiB)", results, [](const ClassResult& r) {
        return Format("%.1f", static_cast<double>(r.peakKiB - r.baselineKiB) / std::max(1, r.finished));
    });
    PrintRow("server CPU per session (ms)", results,
             [](const ClassResult& r) { return Format("%.2f", 1000 * r.serverCpuSeconds / std::max(1, r.sessions)); });
    PrintRow("program CPU per session (ms)", results, [](const ClassResult& r) {
        return Format("%.1f", 1000 * r.programsCpuSeconds / std::max(1, r.sessions));
    });
    PrintRow("the load run's own CPU (s)", results, [](const ClassResult& r) { return Format("%.1f", r.loadRunCpuSeconds); });
    PrintRow("echo through the server p50 / p99 (ms)", results, [](const ClassResult& r) {
        return Format("%.2f / %.2f", Percentile(r.serverEcho, 0.5), Percentile(r.serverEcho, 0.99));
    });
    PrintRow("echo on a local terminal p50 / p99 (ms)", results, [](const ClassResult& r) {
        return Format("%.2f / %.2f", Percentile(r.localEcho, 0.5), Percentile(r.localEcho, 0.99));
    });
    if (results.front().live)
        PrintRow("teacher's live view: events / KiB", results, [](const ClassResult& r) {
            return Format("%.0f / %.0f", static_cast<double>(r.liveEvents), static_cast<double>(r.liveBytes) / 1024);
        });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    bool live = false;  // --live: a teacher's page watches each class on its live view
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live") == 0) live = true;
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes.push_back(50);
    for (int size : sizes)
        if (size < 1 || size > MaxSessions) {
            std::cerr << "usage: web_load_run [--live] [SESSIONS...] (each 1-" << MaxSessions << ", default 50)\n";
            return 2;
        }
    RaiseOpenFileLimitFor(*std::max_element(sizes.begin(), sizes.end()));
    signal(SIGPIPE, SIG_IGN);

    std::vector<ClassResult> results;
    bool allWhole = true;
    for (int size : sizes) {
        results.push_back(RunClass(size, live));
        const ClassResult& result = results.back();
        if (!result.serverSaid.empty()) std::cerr << "the server, for " << size << " sessions: " << result.serverSaid;
        // Why the sessions that did not finish ended, each reason once with its count; the
        // first line of a student's standing (its screen follows) is its reason.
        std::map<std::string, int> reasons;
        for (const std::string& failure : result.failures) {
            std::string reason = failure.substr(0, failure.find('\n'));
            reason = reason.substr(std::min(reason.find(": ") + 2, reason.size()));
            ++reasons[reason];
        }
        for (const auto& [reason, count] : reasons) std::cerr << count << " x " << reason << "\n";
        if (!result.failures.empty())
            std::cerr << result.failures.size() << " of " << size << " + " << result.locals << " did not finish\n";
        allWhole = allWhole && result.failures.empty() && result.wholeRecords == result.sessions + result.locals &&
                   !result.strayBytes;
    }
    PrintTable(results);
    return allWhole ? 0 : 1;
}
