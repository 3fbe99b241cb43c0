#pragma once
// What every connection of one class server shares: the teacher's settings, the page, the
// session count, the pool of connections not yet sessions, the child reaper and the sessions
// that run.
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "child_reaper.h"
#include "page_files.h"
#include "session_limits.h"
#include "waiting_connections.h"

class TeacherDesk;
class TtySession;

// All of it is filled in from the command line, its defaults included.
struct ServerSettings {
    std::string classDirectory;  // absolute; the program's working directory
    std::string program;         // absolute path of the one program the server runs
    std::string classCode;
    std::chrono::milliseconds idleLimit{};
    std::chrono::milliseconds handshakeLimit{};
    int maxSessions = 0;
    int perAddress = 0;         // 0: no limit
    int waitingPerAddress = 0;  // 0: no cap
    PageFiles pageFiles;
};

// Bounds on what a browser may send; past them the request or the connection is refused.
inline constexpr std::size_t MaxHeaderBytes = 8 * 1024;
inline constexpr std::size_t MaxBodyBytes = 1024;
inline constexpr std::size_t MaxMessageBytes = 16 * 1024;

// Connections that have not become sessions, at most: enough for a class loading its pages at
// once, few enough that slow or silent clients cannot use up the server's descriptors.
inline int MaxWaitingConnections(int maxSessions) { return 4 * maxSessions + 64; }

// A page file's answer may take this long to be read by a slow browser; past it, or when the
// pool needs the place, the connection is closed.
inline constexpr std::chrono::seconds SendLimit{30};

struct ServerContext {
    ServerContext(boost::asio::io_context& context, ServerSettings given)
        : io(context), settings(std::move(given)), limits(settings.maxSessions, settings.perAddress),
          waiting(MaxWaitingConnections(settings.maxSessions), settings.waitingPerAddress), reaper(context) {}

    boost::asio::io_context& io;
    ServerSettings settings;
    SessionLimits limits;
    WaitingConnections waiting;  // connections not (yet) sessions: each is bounded in time
    ChildReaper reaper;
    unsigned long nextSessionNumber = 1;
    std::map<unsigned long, std::weak_ptr<TtySession>> liveSessions;  // by session number
    bool stopping = false;
    TeacherDesk* teacher = nullptr;  // the teacher's page; set by main    // Called when a session starts, ends or reports its progress: the teacher's live view.
    std::function<void()> sessionsChanged;
    void SessionsChanged() {
        if (sessionsChanged) sessionsChanged();
    }
};
