/*
 * Keeps a short list of finished runs by following the journal as it grows, and sends it with the
 * running sessions to the open pages. Three timers drive it: one reads new journal bytes, one
 * gathers changes into a single send, and one sends again at a steady pace. Session changes and
 * new runs both end in Changed, which leads to SendToViewers and one snapshot shared by the
 * viewers. Each viewer then writes at its own speed. Start sets the timers going, and Stop ends
 * them for good, since stopped_ is not set back.
 */
#include "teacher_live.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/write.hpp>
#include <filesystem>

#include "common/tool_files.h"
#include "formats/journal_line.h"
#include "posix/file_name_lookup.h"
#include "text/utf8.h"
#include "tty_session.h"

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

constexpr std::chrono::milliseconds GatherTime{200};    // changes within this go as one event
constexpr std::chrono::seconds JournalCheckEvery{1};
constexpr std::chrono::seconds RefreshEvery{5};          // the times since the last key move on
constexpr std::size_t RunsKept = 30;
constexpr long long JournalTailRead = 64 * 1024;          // at start, and at most per check
constexpr std::size_t MostViewers = 16;

// There is no Content-Length, so the body lasts until the connection closes. The retry line asks
// the browser to wait 3000 ms before it connects again.
constexpr const char* EventStreamHeader =
    "HTTP/1.1 200 OK\r\n"
    "Server: quillora-web\r\n"
    "Content-Type: text/event-stream; charset=utf-8\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Connection: close\r\n\r\n"
    "retry: 3000\n\n";

}  // namespace

// One open page's event stream: at most one write at a time, and only the latest snapshot
// waits behind it, so a slow page costs one snapshot of memory.
class LiveViewer : public std::enable_shared_from_this<LiveViewer> {
public:
    explicit LiveViewer(beast::tcp_stream&& stream) : stream_(std::move(stream)) {}

    // A text that comes during a write replaces the one already waiting: if B and C arrive while A
    // is being written, only A and C go out. This suits snapshots, since each is complete in
    // itself. The HTTP header is not lost this way, because it travels in the first text, which is
    // written at once.
    void Send(std::string text) {
        if (closed_) return;
        if (writing_) {
            waiting_ = std::move(text);
            hasWaiting_ = true;
            return;
        }
        writing_ = true;
        current_ = std::move(text);
        stream_.expires_after(std::chrono::seconds(30));  // a page that reads nothing is let go
        // The buffer only points into current_, so current_ must not change until the handler
        // runs. The handler's shared pointer keeps the viewer alive even when TeacherLive has
        // dropped it from its list.
        asio::async_write(stream_, asio::buffer(current_), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->writing_ = false;
            if (error) {
                self->Close();
                return;
            }
            if (self->hasWaiting_) {
                self->hasWaiting_ = false;
                self->Send(std::move(self->waiting_));
            }
        });
    }

    // Closing the socket makes a write in progress end with an error, and its handler calls Close
    // again; closed_ makes that second call do nothing. The viewer stays in the list of
    // TeacherLive until the next sweep there.
    void Close() {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    bool Closed() const { return closed_; }

private:
    beast::tcp_stream stream_;
    std::string current_, waiting_;
    bool writing_ = false, hasWaiting_ = false, closed_ = false;
};

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t character = 0;
        if (!DecodeUtf8(text.data(), text.size(), at, character)) {
            character = 0xFFFD;
            ++at;
        }
        if (character == '"' || character == '\\') {
            json += '\\';
            json += static_cast<char>(character);
        } else if (character < 0x20 || character == 0x7F || character == 0x2028 || character == 0x2029 ||
                   character == '<' || character == '>' || character == '&') {
            // The escaped characters all fit four hex digits, so six characters and the closing
            // zero need 7 of the 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
            json += escaped;
        } else {
            char bytes[4];
            json.append(bytes, static_cast<std::size_t>(EncodeUtf8(character, bytes)));
        }
    }
    return json + "\"";
}

TeacherLive::TeacherLive(ServerContext& server)
    : server_(server), journalTimer_(server.io), sendTimer_(server.io), refreshTimer_(server.io),
      journalPath_((std::filesystem::path(server.settings.classDirectory) / JournalName).string()),
      onRun_([this](const JournalRun& run) {
          // Runs come in journal order, so putting each at the front keeps the newest first. The
          // 31st pushes out the oldest.
          runs_.push_front({run.finished, run.student, run.test, run.percentText, run.rating, run.asked, run.right});
          if (runs_.size() > RunsKept) runs_.pop_back();
          addedRuns_ = true;
      }),
      onDamage_([](int, const std::string&) {}) {}  // damage is check's and report's to tell

TeacherLive::~TeacherLive() { Stop(); }

void TeacherLive::Start() {
    server_.sessionsChanged = [this] { Changed(); };
    ReadNewJournalLines();
    WatchJournal();
    Refresh();
}

// The hook is cleared because it holds this pointer. A timer handler already queued when cancel is
// called can still arrive without an error, which is why the handlers test stopped_ as well.
void TeacherLive::Stop() {
    if (stopped_) return;
    stopped_ = true;
    server_.sessionsChanged = nullptr;
    journalTimer_.cancel();
    sendTimer_.cancel();
    refreshTimer_.cancel();
    for (auto& viewer : viewers_) viewer->Close();
    viewers_.clear();
}

void TeacherLive::WatchJournal() {
    journalTimer_.expires_after(JournalCheckEvery);
    journalTimer_.async_wait([this](beast::error_code error) {
        if (error || stopped_) return;
        ReadNewJournalLines();
        WatchJournal();
    });
}

// Reads at most 64 KiB from journalOffset_ on. A first read of a 100000-byte journal begins at
// 100000 - 65536 = 34464. If the file then grows to 100120, the next check reads 120 bytes; a
// larger growth is taken up over several checks.
void TeacherLive::ReadNewJournalLines() {
    std::string path;
    if (FindFileIgnoringCase(journalPath_.c_str(), path) != 0) return;
    struct stat status {};
    std::string problem;  // a journal that cannot be read now is tried again at the next check
    int fd = OpenRegularForReading(path, false, status, problem);
    if (fd < 0) return;
    long long size = status.st_size;
    // A journal cut back or replaced is read again from where a tail read would begin.
    if (journalOffset_ > size) journalOffset_ = -1;
    bool first = journalOffset_ < 0;
    long long from = first ? std::max(0LL, size - JournalTailRead) : journalOffset_;
    long long to = std::min(size, from + JournalTailRead);
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    ssize_t got = bytes.empty() ? 0 : pread(fd, bytes.data(), bytes.size(), from);
    close(fd);
    if (got < 0) return;
    bytes.resize(static_cast<std::size_t>(got));
    std::size_t start = 0;
    if (first) {
        // A tail read begins at the first whole line; the reader is new, so a line cut off by a
        // journal replaced is not joined to the new one.
        if (from > 0) {
            std::size_t newline = bytes.find('\n');
            // The offset stays at -1 here, so the next check tries a tail read again.
            if (newline == std::string::npos) return;
            start = newline + 1;
        }
        reader_ = std::make_unique<JournalReader>(onRun_, onDamage_);
    }
    // Counts the bytes really read, so after a short read the next check goes on from the right
    // place.
    journalOffset_ = from + static_cast<long long>(bytes.size());
    addedRuns_ = false;
    // The reader keeps a line that is still being written until the rest of it comes.
    reader_->Feed(bytes.data() + start, bytes.size() - start);
    // onRun_ sets addedRuns_ during Feed. Runs from a first read do not call for a send of their
    // own; they go out with the next snapshot.
    if (addedRuns_ && !first) Changed();
}

void TeacherLive::AddViewer(beast::tcp_stream&& stream) {
    std::erase_if(viewers_, [](const auto& viewer) { return viewer->Closed(); });
    auto viewer = std::make_shared<LiveViewer>(std::move(stream));
    // Closed viewers were swept out above, so only open pages count towards the limit. The front
    // of the list is the oldest page, and a 17th page takes its place.
    if (viewers_.size() >= MostViewers) {
        viewers_.front()->Close();
        viewers_.erase(viewers_.begin());
    }
    viewers_.push_back(viewer);
    viewer->Send(EventStreamHeader + std::string("data: ") + SnapshotJson() + "\n\n");
    if (viewers_.size() == 1) Changed();
}

void TeacherLive::Changed() {
    // A change while a send is pending does not restart the timer, so steady changes cannot put
    // the send off. Changes at 0, 50 and 150 ms go out together at about 200 ms, as the snapshot
    // is built only then.
    if (sendPending_ || stopped_ || viewers_.empty()) return;
    sendPending_ = true;
    sendTimer_.expires_after(GatherTime);
    sendTimer_.async_wait([this](beast::error_code error) {
        sendPending_ = false;
        if (error || stopped_) return;
        SendToViewers();
    });
}

void TeacherLive::SendToViewers() {
    std::erase_if(viewers_, [](const auto& viewer) { return viewer->Closed(); });
    if (viewers_.empty()) return;
    std::string event = "data: " + SnapshotJson() + "\n\n";
    for (auto& viewer : viewers_) viewer->Send(event);
}

void TeacherLive::Refresh() {
    // Even with nothing new, the times since the last key move on, and a page that has gone is
    // found by the write that fails.
    refreshTimer_.expires_after(RefreshEvery);
    refreshTimer_.async_wait([this](beast::error_code error) {
        if (error || stopped_) return;
        // A pending send will bring the same news within GatherTime, so this round is left to it.
        if (!sendPending_) SendToViewers();
        Refresh();
    });
}

std::vector<LiveSessionRow> TeacherLive::SessionRows() const {
    auto now = std::chrono::steady_clock::now();
    std::vector<LiveSessionRow> rows;
    // The list holds weak pointers, so a session that has ended may still have an entry; it gives
    // no row. All rows are measured against the same moment, and the idle time is cut to whole
    // seconds, 4.9 s giving 4.
    for (const auto& [number, weak] : server_.liveSessions) {
        auto session = weak.lock();
        if (!session) continue;
        const SessionProgress& progress = session->Progress();
        rows.push_back({number, session->Address(), progress.name, progress.test, progress.asked, progress.count,
                        progress.right,
                        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - session->LastKey()).count())});
    }
    return rows;
}

// Every text goes through JsonString, so the result holds no raw line break and fits one data line
// of an event. Empty lists give {"sessions":[],"runs":[]}.
std::string TeacherLive::SnapshotJson() const {
    std::string json = "{\"sessions\":[";
    bool firstSession = true;
    for (const LiveSessionRow& row : SessionRows()) {
        json += firstSession ? "" : ",";
        firstSession = false;
        json += "{\"session\":" + std::to_string(row.session) + ",\"address\":" + JsonString(row.address) +
                ",\"name\":" + JsonString(row.name) + ",\"test\":" + JsonString(row.test) +
                ",\"asked\":" + std::to_string(row.asked) + ",\"count\":" + std::to_string(row.count) +
                ",\"right\":" + std::to_string(row.right) + ",\"idleSeconds\":" + std::to_string(row.idleSeconds) + "}";
    }
    json += "],\"runs\":[";
    bool firstRun = true;
    for (const FinishedRun& run : runs_) {
        json += firstRun ? "" : ",";
        firstRun = false;
        json += "{\"finished\":" + JsonString(run.finished) + ",\"student\":" + JsonString(run.student) +
                ",\"test\":" + JsonString(run.test) + ",\"right\":" + std::to_string(run.right) +
                ",\"asked\":" + std::to_string(run.asked) + ",\"percent\":" + JsonString(run.percent) +
                ",\"rating\":" + JsonString(run.rating) + "}";
    }
    return json + "]}";
}
