#pragma once
// The teacher's page under /CODE/teacher/: who may enter (teacher_access), what each address
// gives, and what each form changes. Every change needs the session cookie, an Origin equal to
// the host and the session's CSRF token; without a session the answer is the login form (403)
// and nothing of the class.
#include <boost/beast/http.hpp>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_files.h"
#include "server_context.h"
#include "teacher_access.h"
#include "teacher_forms.h"
#include "teacher_live.h"

struct TeacherReply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // Set-Cookie, Location, ...
    bool eventStream = false;  // the connection goes to the live view
};

struct TeacherSettings {
    std::string key;
    std::string workDirectory;  // private, for the tool's files
    bool honourForwardedProto = false;  // X-Forwarded-Proto: https from the proxy makes cookies Secure
    PageFiles files;  // teacher.js, teacher.css
};

class TeacherDesk {
public:
    TeacherDesk(ServerContext& server, TeacherSettings settings);

    // Answers a request for /CODE/teacher + rest ("" for no slash, "/", "/live", ...).
    TeacherReply Handle(const boost::beast::http::request<boost::beast::http::string_body>& request,
                        std::string_view rest, const std::string& address);

    const std::string& Key() const { return settings_.key; }

    TeacherLive live;

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    TeacherReply Login(const Request& request, std::string_view key, const std::string& address);
    TeacherReply MainPage(const TeacherSession& session);
    TeacherReply Upload(const Request& request, const TeacherSession& session);
    TeacherReply Replace(const FormFields& fields);
    TeacherReply Remove(const FormFields& fields);
    TeacherReply EndSession(const FormFields& fields);
    TeacherReply Download(std::string_view what, const FormFields& query);
    TeacherReply Report(const FormFields& query);
    TeacherReply Message(boost::beast::http::status status, const std::string& title, const std::string& lead,
                         const std::vector<std::string>& lines = {}, const std::string& extra = "");
    bool ClassDirectoryThere() const;

    struct PendingUpload {
        std::string name;
        std::string bytes;
        std::chrono::steady_clock::time_point made;
    };

    ServerContext& server_;
    TeacherSettings settings_;
    TeacherAccess access_;
    std::string base_;  // "/CODE/teacher/"
    std::map<std::string, PendingUpload> pending_;  // replacements waiting for the teacher's yes
};

// Loads teacher.js and teacher.css from <web root>/teacher; returns an error text, empty on success.
std::string LoadTeacherFiles(const std::filesystem::path& webRoot, PageFiles& files);
