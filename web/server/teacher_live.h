#pragma once
// The live part of the teacher's page: the sessions running now with their progress, and the
// runs finished lately as the journal keeps them, sent to each open page as server-sent events
// (one JSON snapshot per event) on the page's own connection. Changes are gathered for a moment
// and sent as one snapshot, so a class answering at once costs a few events a second.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/journal_reader.h"
#include "server_context.h"

struct FinishedRun {
    std::string finished, student, test, percent, rating;
    int asked = 0, right = 0;
};

// A session running now, as the teacher's page shows it.
struct LiveSessionRow {
    unsigned long session = 0;
    std::string address, name, test;
    int asked = 0, count = 0, right = 0;
    long idleSeconds = 0;
};

class LiveViewer;

class TeacherLive {
public:
    explicit TeacherLive(ServerContext& server);
    ~TeacherLive();

    // Starts watching the journal; the sessions tell of themselves through sessionsChanged.
    void Start();
    void Stop();

    // Takes over the connection of an authorised request for the event stream.
    void AddViewer(boost::beast::tcp_stream&& stream);

    // The sessions running now, by session number, with the seconds since their last key.
    std::vector<LiveSessionRow> SessionRows() const;

    // The sessions and the finished runs as one JSON object.
    std::string SnapshotJson() const;

    const std::deque<FinishedRun>& RecentRuns() const { return runs_; }

    // Something changed: a snapshot goes to every viewer shortly.
    void Changed();

private:
    void WatchJournal();
    void ReadNewJournalLines();
    void SendToViewers();
    void Refresh();

    ServerContext& server_;
    boost::asio::steady_timer journalTimer_;
    boost::asio::steady_timer sendTimer_;
    boost::asio::steady_timer refreshTimer_;
    bool sendPending_ = false;
    bool stopped_ = false;
    std::string journalPath_;
    long long journalOffset_ = -1;  // -1: not read yet
    std::deque<FinishedRun> runs_;  // newest first
    std::function<void(const JournalRun&)> onRun_;
    std::function<void(int, const std::string&)> onDamage_;
    std::unique_ptr<JournalReader> reader_;  // the journal's one reader, fed as the file grows
    bool addedRuns_ = false;
    std::vector<std::shared_ptr<LiveViewer>> viewers_;
};

// The text as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);
