/*
 * Answers the requests under the teacher's page: it signs the teacher in, shows the main page,
 * reports and downloads, and takes uploads, replacements, removals and the ending of sessions.
 * Handle is the way in; it settles key and session first, and a change must pass the origin and
 * token checks before it is carried out. An upload that would overwrite a test is kept in pending_
 * until Replace is called with its token. The methods build a TeacherReply and leave the sending
 * to the caller; the event stream is only flagged there.
 */
#include "teacher_desk.h"

#include <sys/stat.h>

#include <boost/beast/core/string.hpp>

#include "class_code.h"
#include "origin_check.h"
#include "teacher_log.h"
#include "teacher_pages.h"
#include "teacher_results.h"
#include "teacher_tests.h"
#include "text/printable_text.h"
#include "tty_session.h"

namespace http = boost::beast::http;

namespace {

// As the students' page, but its forms may post to the page itself.
constexpr const char* TeacherContentPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
    "connect-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// Each upload that waits for an answer holds a whole test in memory; this and PendingLife are
// applied when the next one is put aside.
constexpr std::size_t MostPendingUploads = 8;
constexpr std::chrono::minutes PendingLife{15};

// A field of the form or the query; "" when it is not there.
std::string FieldOf(const FormFields& fields, const char* name) {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// The results' filters, as the filter form names them.
ResultFilters FiltersOf(const FormFields& query) {
    return {FieldOf(query, "test"), FieldOf(query, "student"), FieldOf(query, "since"), FieldOf(query, "until")};
}

// Makes the browser save the body as a file. downloadName goes between the quotes as it is, so
// callers pass only fixed names, checked test names or listed table names.
TeacherReply FileReply(const std::string& contentType, std::string body, const std::string& downloadName) {
    TeacherReply reply;
    reply.contentType = contentType;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + downloadName + "\"");
    return reply;
}

}  // namespace

std::string LoadTeacherFiles(const std::filesystem::path& webRoot, PageFiles& files) {
    static constexpr PageFileEntry table[] = {
        {"teacher.js", "teacher/teacher.js", "text/javascript; charset=utf-8"},
        {"teacher.css", "teacher/teacher.css", "text/css; charset=utf-8"},
    };
    return LoadFileTable(webRoot, table, files);
}

// Members are initialised in the order the class declares them, so settings_ must be declared
// before access_, which reads the key from it. base_ ends in a slash, for a class code ABC
// "/ABC/teacher/", and serves as both redirect target and cookie path.
TeacherDesk::TeacherDesk(ServerContext& server, TeacherSettings settings)
    : live(server), server_(server), settings_(std::move(settings)), access_(settings_.key),
      base_("/" + server.settings.classCode + "/teacher/") {}

// Asked at the time of a request, not once at the start, since the directory can vanish while the
// server runs. A plain file of that name does not count.
bool TeacherDesk::ClassDirectoryThere() const {
    struct stat status {};
    return stat(server_.settings.classDirectory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

TeacherReply TeacherDesk::Message(http::status status, const std::string& title, const std::string& lead,
                                  const std::vector<std::string>& lines, const std::string& extra) {
    TeacherReply reply;
    reply.status = status;
    reply.body = TeacherMessagePage(base_, title, lead, lines, extra);
    return reply;
}

TeacherReply TeacherDesk::Handle(const Request& request, std::string_view rest, const std::string& address) {
    // The work is done in a lambda called at once, so every early return still comes out through
    // the lines below that add the headers common to all replies.
    TeacherReply reply = [&] {
        std::string_view target = request.target();
        FormFields query = ParseUrlEncoded(QueryOf(target));
        if (rest.empty()) {
            TeacherReply moved;
            moved.status = http::status::moved_permanently;
            std::string_view queryText = QueryOf(target);
            // The query is kept, so a key given as "teacher?key=..." is still there after the
            // redirect to the address with the slash.
            moved.headers.emplace_back("Location", base_ + (queryText.empty() ? "" : "?" + std::string(queryText)));
            return moved;
        }
        // rest starts with a slash here, so "/live" becomes "live" and "/" the empty path of the
        // main page.
        std::string_view path = rest.substr(1);
        bool get = request.method() == http::verb::get || request.method() == http::verb::head;
        bool post = request.method() == http::verb::post;
        if (!get && !post) return Message(http::status::method_not_allowed, "Not here", "Only GET and POST are served here.");

        // The key in the address, or from the login form, opens a session.
        if (path.empty() && get && query.count("key")) return Login(request, query.find("key")->second, address);
        if (path == "login" && post) {
            if (!OriginMatchesHost(request[http::field::origin], request[http::field::host]))
                return Message(http::status::forbidden, "Not from this page", "The key is taken only from the teacher's page itself.");
            FormFields fields = ParseUrlEncoded(request.body());
            auto key = fields.find("key");
            return Login(request, key == fields.end() ? "" : key->second, address);
        }

        // Past this line a teacher's session is needed, even for the script and the style sheet.
        // The pointer leads into access_'s map and stays good because nothing below adds or erases
        // such a session.
        TeacherSession* session = access_.SessionOf(request[http::field::cookie]);
        if (!session) {
            TeacherReply login;
            login.status = http::status::forbidden;
            login.body = TeacherLoginPage(base_, "");
            return login;
        }
        if (get) {
            if (path.empty()) return MainPage(*session);
            // Only a real GET opens the stream; a HEAD goes on to Download, which has no such
            // name.
            if (path == "live" && request.method() == http::verb::get) {
                TeacherReply events;
                events.eventStream = true;
                return events;
            }
            if (path == "teacher.js" || path == "teacher.css") {
                // Relies on LoadTeacherFiles having put both names into settings_.files before the
                // first request; the lookup's result is used as it comes.
                const PageFile& file = settings_.files.find(path)->second;
                TeacherReply reply;
                reply.contentType = file.contentType;
                reply.body = file.body;
                return reply;
            }
            if (path == "remove") {
                std::string name, problem = TestNameProblem(query["name"], name);
                if (!problem.empty()) return Message(http::status::bad_request, "Not a test name", problem);
                // A GET changes nothing: it answers with a form that posts the name, the token and
                // confirm=yes back.
                return Message(http::status::ok, "Remove " + name + ".TST?",
                               "Students can no longer open it once it is removed; a student taking it now keeps "
                               "the one loaded. Its results stay in the score log and the journal.",
                               {}, ConfirmForm(base_, "remove", session->csrfToken, {{"name", name}, {"confirm", "yes"}},
                                               "Remove " + name + ".TST"));
            }
            if (path == "report") return Report(query);
            return Download(path, query);
        }

        // Every change: the page's own origin and the session's token.
        if (!OriginMatchesHost(request[http::field::origin], request[http::field::host])) {
            // The origin is the sender's own text, so it is cut to 100 characters and passed
            // through Printable before it reaches the log.
            LogLine(address + "  teacher's page: refused a change from another origin (" +
                    Printable(std::string(request[http::field::origin].substr(0, 100))) + ")");
            return Message(http::status::forbidden, "Not from this page", "Changes are taken only from the teacher's page itself.");
        }
        // Goes first because its body is multipart: it cannot be read as the form fields below, so
        // Upload finds and checks the token itself.
        if (path == "upload") return Upload(request, *session);
        FormFields fields = ParseUrlEncoded(request.body());
        // A missing field becomes an empty string here; it cannot match, because NewSession never
        // makes a session with an empty token.
        if (!TeacherAccess::TokenMatches(*session, fields["csrf"]))
            return Message(http::status::forbidden, "Form out of date",
                           "This form does not belong to this session of the teacher's page: load the page again.");
        if (path == "replace") return Replace(fields);
        if (path == "remove") return Remove(fields);
        if (path == "end") return EndSession(fields);
        return Message(http::status::not_found, "Not here", "The teacher's page has no such form.");
    }();
    reply.headers.emplace_back("Content-Security-Policy", TeacherContentPolicy);
    // "no-referrer" would make the browser send "Origin: null" with the forms, and the Origin
    // check needs the page's own; the address of the page holds no secret after the redirect.
    reply.headers.emplace_back("Referrer-Policy", "same-origin");
    return reply;
}

// Turns a key into a cookie and a redirect. Wait and Wrong answer with the login page again; only
// Right leaves the switch and goes on to make a session.
TeacherReply TeacherDesk::Login(const Request& request, std::string_view key, const std::string& address) {
    int wait = 0;
    TeacherReply reply;
    switch (access_.CheckKey(key, address, wait)) {
        case KeyCheck::Wait:
            reply.status = http::status::too_many_requests;
            reply.headers.emplace_back("Retry-After", std::to_string(wait));
            reply.body = TeacherLoginPage(base_, "Too many wrong keys from this address: try again in " +
                                                     std::to_string(wait) + " s.");
            return reply;
        case KeyCheck::Wrong:
            LogLine(address + "  teacher's page: a wrong key");
            reply.status = http::status::forbidden;
            reply.body = TeacherLoginPage(base_, "That is not the teacher's key.");
            return reply;
        case KeyCheck::Right:
            break;
    }
    std::string cookie = access_.NewSession();
    if (cookie.empty()) return Message(http::status::internal_server_error, "No session", "The system's random source cannot be read.");
    // The header can be set by whoever sends the request, so it counts only when the settings say
    // it is to be honoured. A browser would not keep a Secure cookie that came over plain HTTP.
    bool secure = settings_.honourForwardedProto && boost::beast::iequals(request["X-Forwarded-Proto"], "https");
    reply.status = http::status::see_other;
    // Path limits the cookie to the teacher's page, HttpOnly hides it from scripts, and
    // SameSite=Strict keeps it off requests started by other sites.
    reply.headers.emplace_back("Set-Cookie", std::string(TeacherCookieName) + "=" + cookie + "; Path=" + base_ +
                                                 "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : ""));
    // See Other makes the browser fetch the page with a GET, so a reload does not send the key
    // again and the key leaves the address bar.
    reply.headers.emplace_back("Location", base_);
    LogLine(address + "  teacher's page: opened");
    return reply;
}

// Gathers what the page shows. A missing or unreadable class directory only fills testsError, so
// the running sessions and recent runs are still shown.
TeacherReply TeacherDesk::MainPage(const TeacherSession& session) {
    TeacherPageParts parts;
    parts.base = base_;
    parts.csrfToken = session.csrfToken;
    parts.sessions = live.SessionRows();
    parts.runs.assign(live.RecentRuns().begin(), live.RecentRuns().end());
    if (!ClassDirectoryThere()) {
        parts.testsError = "The class directory " + server_.settings.classDirectory +
                           " is not there any more: nothing can be listed or written. The students' sessions "
                           "that run go on.";
    } else if (!ListTests(server_.settings.classDirectory, parts.tests, parts.checkText, parts.testsError)) {
        parts.testsError = "The class directory cannot be read: " + parts.testsError;
    }
    TeacherReply reply;
    reply.body = TeacherMainPage(parts);
    return reply;
}

// Checks come before the costly work: token, name, file, size, directory, and only then make.
// Nothing is installed until all have passed, and an existing test leads to a question instead of
// an overwrite.
TeacherReply TeacherDesk::Upload(const Request& request, const TeacherSession& session) {
    std::vector<FormPart> parts;
    if (!ParseMultipart(request[http::field::content_type], request.body(), parts))
        return Message(http::status::bad_request, "Not an upload", "The form did not come as a file upload; load the page again.");
    std::string token, typedName, csv, fileName;
    bool hasFile = false;
    for (FormPart& part : parts) {
        if (part.name == "csrf") token = part.data;
        if (part.name == "name") typedName = part.data;
        // csv is moved, not copied, as it may be large; hasFile tells an empty file from a form
        // without one.
        if (part.name == "csv") csv = std::move(part.data), fileName = BaseFileName(part.fileName), hasFile = true;
    }
    if (!TeacherAccess::TokenMatches(session, token))
        return Message(http::status::forbidden, "Form out of date",
                       "This form does not belong to this session of the teacher's page: load the page again.");
    std::string name, problem = TestNameProblem(typedName, name);
    if (!problem.empty()) return Message(http::status::bad_request, "Not a test name", problem + " Nothing was written.");
    if (!hasFile) return Message(http::status::bad_request, "No file", "Choose the CSV file to upload. Nothing was written.");
    if (csv.size() > MaxUploadBytes)
        return Message(http::status::payload_too_large, "Too large",
                       "The CSV is larger than 1 MiB, far more than a test of 50 items needs. Nothing was written.");
    if (!ClassDirectoryThere())
        return Message(http::status::service_unavailable, "The class directory is gone",
                       "The class directory " + server_.settings.classDirectory +
                           " is not there any more: nothing was written. The students' sessions that run go on.");
    if (fileName.empty()) fileName = "the upload";
    std::string bytes, summary;
    std::vector<std::string> problems;
    // On success bytes holds the finished test and summary its description; on failure problems
    // holds the rows to mend. Either way the new test is not installed yet.
    if (!MakeTestBytes(server_.settings.classDirectory, settings_.workDirectory, csv, fileName, name, bytes, problems, summary))
        return Message(http::status::unprocessable_entity, name + ".TST not written",
                       "make refused the CSV; nothing was written. Mend these rows in the spreadsheet and upload it again:",
                       problems);
    std::string error;
    // false means do not replace: a test of that name gives Exists, the one case that goes on
    // below.
    switch (InstallTest(server_.settings.classDirectory, name, bytes, false, error)) {
        case InstallResult::Written:
            LogLine("teacher's page: wrote " + name + ".TST");
            return Message(http::status::ok, name + ".TST written", summary);
        case InstallResult::Failed:
            return Message(http::status::internal_server_error, name + ".TST not written", "It could not be written: " + error + ".");
        case InstallResult::Exists:
            break;
    }
    // Replacing asks first; the test waits here, not in the form, so the answer needs no file.
    auto now = std::chrono::steady_clock::now();
    // Old entries go first, then others until fewer than eight are left, so with the new one there
    // are at most eight.
    std::erase_if(pending_, [&](const auto& entry) { return now - entry.second.made > PendingLife; });
    while (pending_.size() >= MostPendingUploads) pending_.erase(pending_.begin());
    std::string pendingToken = NewClassCode();
    // The bytes already made are kept, so Replace installs just what was checked, not a second run
    // of make. name is copied because the reply still needs it.
    pending_[pendingToken] = PendingUpload{name, std::move(bytes), now};
    return Message(http::status::conflict, "Replace " + name + ".TST?",
                   "There is a test " + TestFileIn(server_.settings.classDirectory, name) +
                       " already. The new one is sound (" + summary + "). Replace it? A student taking it now keeps "
                       "the one loaded.",
                   {}, ConfirmForm(base_, "replace", session.csrfToken, {{"pending", pendingToken}}, "Replace " + name + ".TST"));
}

// Carries out a replacement that Upload put aside, found by the token in the form; an unknown,
// used or missing token gives Gone and changes nothing.
TeacherReply TeacherDesk::Replace(const FormFields& fields) {
    auto found = fields.find("pending");
    auto pending = found == fields.end() ? pending_.end() : pending_.find(found->second);
    if (pending == pending_.end())
        return Message(http::status::gone, "Nothing to replace",
                       "This replacement was done already or waited too long; nothing changed. Upload the CSV again.");
    // Taken out of the map before anything is tried, so a form sent twice acts once. If the
    // directory is gone or the write fails, the CSV has to be uploaded again.
    PendingUpload upload = std::move(pending->second);
    pending_.erase(pending);
    if (!ClassDirectoryThere())
        return Message(http::status::service_unavailable, "The class directory is gone", "Nothing was written.");
    std::string error;
    if (InstallTest(server_.settings.classDirectory, upload.name, upload.bytes, true, error) != InstallResult::Written)
        return Message(http::status::internal_server_error, upload.name + ".TST not written", "It could not be written: " + error + ".");
    LogLine("teacher's page: replaced " + upload.name + ".TST");
    return Message(http::status::ok, upload.name + ".TST replaced", upload.name + ".TST is the new test now.");
}

TeacherReply TeacherDesk::Remove(const FormFields& fields) {
    auto typed = fields.find("name");
    std::string name, problem = TestNameProblem(typed == fields.end() ? "" : typed->second, name);
    if (!problem.empty()) return Message(http::status::bad_request, "Not a test name", problem);
    auto confirm = fields.find("confirm");
    if (confirm == fields.end() || confirm->second != "yes")
        return Message(http::status::bad_request, "Not removed", "Removing a test asks first; nothing was removed.");
    std::string error;
    if (!RemoveTest(server_.settings.classDirectory, name, error))
        return Message(http::status::not_found, name + ".TST not removed", error + ".");
    LogLine("teacher's page: removed " + name + ".TST");
    return Message(http::status::ok, name + ".TST removed", "Students can no longer open it.");
}

TeacherReply TeacherDesk::EndSession(const FormFields& fields) {
    auto number = fields.find("session");
    // 0 stands for no session: numbering starts at 1, so a missing or unreadable number ends in
    // the same "Not running" answer.
    unsigned long session = 0;
    if (number != fields.end()) {
        try {
            session = std::stoul(number->second);
        } catch (const std::exception&) {
            session = 0;
        }
    }
    auto found = server_.liveSessions.find(session);
    // The map holds weak pointers, so a session may have gone while its entry is still there; the
    // locked pointer keeps it alive during HangUp.
    auto running = found == server_.liveSessions.end() ? nullptr : found->second.lock();
    if (!running) return Message(http::status::not_found, "Not running", "That session is not running any more.");
    running->HangUp("ended by the teacher");
    return Message(http::status::ok, "Session " + std::to_string(session) + " ended",
                   "Its program was hung up, as when the student closes the page; a test not finished leaves no record.");
}

// what is compared with fixed names and never used as a path. The three result files share the
// checks at the end; a test's CSV returns on its own because it has its own error.
TeacherReply TeacherDesk::Download(std::string_view what, const FormFields& query) {
    if (!ClassDirectoryThere())
        return Message(http::status::service_unavailable, "The class directory is gone",
                       "The class directory " + server_.settings.classDirectory + " is not there any more.");
    const std::string& directory = server_.settings.classDirectory;
    ResultFile file;
    std::string downloadName;
    if (what == "test.csv") {
        auto typed = query.find("name");
        std::string name, problem = TestNameProblem(typed == query.end() ? "" : typed->second, name);
        if (!problem.empty()) return Message(http::status::bad_request, "Not a test name", problem);
        std::string csv, error;
        if (!ShowTestCsv(directory, name, csv, error)) return Message(http::status::not_found, name + ".TST", error);
        return FileReply("text/csv; charset=utf-8", std::move(csv), name + ".csv");
    }
    if (what == "results.csv") {
        std::string table = FieldOf(query, "table");
        file = ReportCsv(directory, FiltersOf(query), table);
        // Only a listed table's name reaches the file name.
        downloadName = file.made && !table.empty() ? "results-" + table + ".csv" : "results.csv";
    } else if (what == "scores.csv") {
        file = ScoresCsv(directory);
        downloadName = "scores.csv";
    } else if (what == "QUARB.CSV") {
        file = JournalFile(directory);
        downloadName = "QUARB.CSV";
    } else {
        return Message(http::status::not_found, "Not here", "The teacher's page has no such page.");
    }
    if (!file.made) return Message(http::status::not_found, "Nothing to download", file.problems);
    return FileReply("text/csv; charset=utf-8", std::move(file.body), downloadName);
}

TeacherReply TeacherDesk::Report(const FormFields& query) {
    if (!ClassDirectoryThere())
        return Message(http::status::service_unavailable, "The class directory is gone",
                       "The class directory " + server_.settings.classDirectory + " is not there any more.");
    ResultFilters filters = FiltersOf(query);
    ResultFile page = ReportPage(server_.settings.classDirectory, settings_.workDirectory, filters);
    if (!page.made) return Message(http::status::not_found, "No report", page.problems);
    TeacherReply reply;
    // The form gets the same filters the page was made with, so the two agree.
    reply.body = WithFilterForm(page.body, base_, filters);
    return reply;
}
