// The teacher's page of the running server against real clients: who gets in (the key, the
// cookie, the slowed wrong keys), what every change needs (Origin, CSRF token), uploads made by
// make and written whole under checked names, the live progress that never reaches a student's
// socket, a session ended from the page, and the key kept out of every log line.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>

#include "server_fixture.h"
#include "temp_directory.h"
#include "test_support.h"

namespace http = boost::beast::http;
namespace fs = std::filesystem;

namespace {

constexpr const char* MenuBar = "Exit";

const std::string SoundCsv =
    "question,choice1,choice2,choice3,choice4,answer\n"
    "Which word means plentiful?,scarce,abundant,narrow,hollow,2\n"
    "TERSE means?,brief,wordy,loud,fast,1\n";
// The same with one bad row: an answer that is no choice.
const std::string CsvWithBadRow =
    "question,choice1,choice2,choice3,choice4,answer\n"
    "Which word means plentiful?,scarce,abundant,narrow,hollow,2\n"
    "TERSE means?,brief,wordy,loud,fast,7\n";

// Every entry under the directory, with its size and time: what "nothing touched" compares.
std::set<std::string> Entries(const fs::path& directory) {
    std::set<std::string> entries;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        entries.insert(entry.path().filename().string() + " " + std::to_string(status.st_size) + " " +
                       std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec));
    }
    return entries;
}

// What `quillora-tool make` writes for the CSV (in code page 437 unless told).
std::string ToolMade(const std::string& csv, const std::string& codePage = "437") {
    TempDirectory made("quillora-web-make-");
    fs::path directory = made.Path();
    made.WriteFile("IN.csv", csv);
    std::string command = std::string(QUILLORA_TOOL) + " make " + (directory / "IN.csv").string() + " -o " +
                          (directory / "OUT.TST").string() + " --codepage " + codePage + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return made.ReadFile("OUT.TST");
}

class TeacherPageTest : public ServerTest {
protected:
    // Starts the server and reads the teacher's address from its output.
    void StartServer(std::vector<std::string> extra = {}, const fs::path& directory = {}) {
        ASSERT_TRUE(server.Start(directory.empty() ? classDirectory.path : directory, extra));
        std::optional<std::string> line = server.WaitForLine("^Teacher's page: ");
        ASSERT_TRUE(line);
        std::smatch match;
        std::regex form("^Teacher's page: http://127\\.0\\.0\\.1:([0-9]+)/([0-9a-f]{32})/teacher/\\?key=([0-9a-f]{32,})$");
        ASSERT_TRUE(std::regex_match(*line, match, form)) << *line;
        ASSERT_EQ(match[1], std::to_string(server.port));
        ASSERT_EQ(match[2], server.code);
        key = match[3];
        ASSERT_NE(key, server.code);
    }

    std::string Base() const { return "/" + server.code + "/teacher/"; }

    // Opens a session with the key; returns the cookie header value.
    std::string LogIn() {
        HttpAnswer answer = HttpRequest(server.port, Base() + "?key=" + key);
        EXPECT_EQ(answer.status, 303);
        std::string setCookie = answer.header("Set-Cookie");
        return setCookie.substr(0, setCookie.find(';'));
    }

    // The main page's CSRF token for the session.
    std::string TokenOf(const std::string& cookie) {
        HttpAnswer page = HttpRequest(server.port, Base(), {{"Cookie", cookie}});
        std::smatch match;
        std::regex token("name=\"csrf-token\" content=\"([0-9a-f]+)\"");
        EXPECT_TRUE(std::regex_search(page.body, match, token));
        return match[1];
    }

    HttpAnswer Post(const std::string& path, const std::string& body, const std::string& cookie,
                    const std::string& origin, const std::string& type = "application/x-www-form-urlencoded") {
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", type}};
        if (!cookie.empty()) headers.emplace_back("Cookie", cookie);
        if (!origin.empty()) headers.emplace_back("Origin", origin);
        return HttpRequest(server.port, Base() + path, headers, http::verb::post, "127.0.0.1", body);
    }

    HttpAnswer Upload(const std::string& name, const std::string& csv, const std::string& cookie,
                      const std::string& token, const std::string& fileName = "list.csv") {
        const std::string boundary = "----quillora-test-boundary";
        std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\n" + token +
                           "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + name +
                           "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"csv\"; filename=\"" +
                           fileName + "\"\r\nContent-Type: text/csv\r\n\r\n" + csv + "\r\n--" + boundary + "--\r\n";
        return Post("upload", body, cookie, PageOrigin(), "multipart/form-data; boundary=" + boundary);
    }

    std::string key;
};

TEST_F(TeacherPageTest, OnlyTheKeyOpensThePageAndWrongKeysAreSlowedDown) {
    StartServer();
    // The class code alone, a student's cookie or a guessed one: the login form, nothing of the class.
    const std::string guessed = "quillora_teacher=" + std::string(64, 'a');
    for (const std::string& path : {std::string(), std::string("report"), std::string("QUARB.CSV"),
                                    std::string("scores.csv"), std::string("test.csv?name=LOANWORD"),
                                    std::string("live"), std::string("teacher.js")}) {
        for (const std::string& cookie : {std::string(), guessed, "quillora_teacher=" + server.code, std::string("x=1")}) {
            HttpAnswer answer = HttpRequest(server.port, Base() + path, {{"Cookie", cookie}});
            EXPECT_EQ(answer.status, 403) << path << " with " << cookie;
            EXPECT_NE(answer.body.find("teacher's key"), std::string::npos) << path;
            EXPECT_EQ(answer.body.find("LOANWORD"), std::string::npos) << path;
        }
    }
    EXPECT_EQ(HttpRequest(server.port, "/" + server.code + "/teacher").status, 301);

    // A wrong key; then even the right one waits its second.
    HttpAnswer wrong = HttpRequest(server.port, Base() + "?key=" + std::string(32, '0'));
    EXPECT_EQ(wrong.status, 403);
    EXPECT_NE(wrong.body.find("That is not the teacher"), std::string::npos);
    EXPECT_TRUE(wrong.header("Set-Cookie").empty());
    HttpAnswer waiting = HttpRequest(server.port, Base() + "?key=" + key);
    EXPECT_EQ(waiting.status, 429);
    EXPECT_EQ(waiting.header("Retry-After"), "1");
    EXPECT_TRUE(waiting.header("Set-Cookie").empty());
    std::this_thread::sleep_for(1100ms);
    HttpAnswer right = HttpRequest(server.port, Base() + "?key=" + key);
    ASSERT_EQ(right.status, 303);
    EXPECT_EQ(right.header("Location"), Base());
    std::string setCookie = right.header("Set-Cookie");
    EXPECT_TRUE(std::regex_match(setCookie, std::regex("quillora_teacher=[0-9a-f]{64}; Path=" + Base() +
                                                       "; HttpOnly; SameSite=Strict")))
        << setCookie;
    std::string cookie = setCookie.substr(0, setCookie.find(';'));
    HttpAnswer page = HttpRequest(server.port, Base(), {{"Cookie", cookie}});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("LOANWORD.TST"), std::string::npos);
    EXPECT_NE(page.header("Content-Security-Policy").find("form-action 'self'"), std::string::npos);
    EXPECT_EQ(page.body.find(key), std::string::npos) << "the page never shows the key";

    // The login form takes the key too, from the page's own origin only.
    EXPECT_EQ(Post("login", "key=" + key, "", "http://evil.example").status, 403);
    HttpAnswer form = Post("login", "key=" + key, "", PageOrigin());
    EXPECT_EQ(form.status, 303);
    EXPECT_FALSE(form.header("Set-Cookie").empty());

    // The key is in the one line that prints the address, never in a log line, not even after
    // wrong keys and the login form; nor on standard error.
    server.Stop();
    int linesWithKey = 0;
    for (const std::string& line : server.Lines())
        if (line.find(key) != std::string::npos) {
            ++linesWithKey;
            EXPECT_EQ(line.rfind("Teacher's page: ", 0), 0u) << line;
        }
    EXPECT_EQ(linesWithKey, 1);
    EXPECT_EQ(server.ErrorOutput().find(key), std::string::npos);
    EXPECT_TRUE(server.WaitForLine("teacher's page: a wrong key", 1s));
}

TEST_F(TeacherPageTest, TheCookieIsSecureOnlyWhenTheTrustedProxySaysHttps) {
    StartServer({"--forwarded-proto"});
    HttpAnswer plain = HttpRequest(server.port, Base() + "?key=" + key);
    EXPECT_EQ(plain.header("Set-Cookie").find("Secure"), std::string::npos);
    HttpAnswer proxied = HttpRequest(server.port, Base() + "?key=" + key, {{"X-Forwarded-Proto", "https"}});
    EXPECT_NE(proxied.header("Set-Cookie").find("; Secure"), std::string::npos);
}

TEST_F(TeacherPageTest, EveryChangeNeedsTheCookieTheOriginAndTheToken) {
    StartServer();
    std::string cookie = LogIn(), token = TokenOf(cookie);
    ASSERT_FALSE(token.empty());
    fs::path test = classDirectory.path / "LOANWORD.TST";
    std::string before = ReadFileBytes(test);
    struct Case {
        const char* what;
        std::string cookie, origin, body;
    };
    const Case refused[] = {
        {"no cookie", "", PageOrigin(), "csrf=" + token + "&name=LOANWORD&confirm=yes"},
        {"a foreign origin", cookie, "http://evil.example", "csrf=" + token + "&name=LOANWORD&confirm=yes"},
        {"another port", cookie, "http://127.0.0.1:1", "csrf=" + token + "&name=LOANWORD&confirm=yes"},
        {"no origin", cookie, "", "csrf=" + token + "&name=LOANWORD&confirm=yes"},
        {"no token", cookie, PageOrigin(), "name=LOANWORD&confirm=yes"},
        {"a wrong token", cookie, PageOrigin(), "csrf=" + std::string(token.size(), '0') + "&name=LOANWORD&confirm=yes"},
    };
    for (const Case& c : refused) {
        HttpAnswer answer = Post("remove", c.body, c.cookie, c.origin);
        EXPECT_EQ(answer.status, 403) << c.what;
        EXPECT_EQ(ReadFileBytes(test), before) << c.what;
    }
    // Another session's token is not this one's.
    std::string otherToken = TokenOf(LogIn());
    EXPECT_EQ(Post("remove", "csrf=" + otherToken + "&name=LOANWORD&confirm=yes", cookie, PageOrigin()).status, 403);
    // A foreign origin reaches the server's terminal as text, its controls escaped.
    EXPECT_EQ(Post("remove", "csrf=" + token + "&name=LOANWORD", cookie, "http://evil\xc2\x9b" "2J\xff.example").status,
              403);
    std::optional<std::string> logged = server.WaitForLine("another origin \\(http://evil\\\\", 2s);
    ASSERT_TRUE(logged);
    EXPECT_NE(logged->find("(http://evil\\x9b2J\\xff.example)"), std::string::npos) << *logged;
    for (char c : *logged) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte in the line";
    EXPECT_TRUE(fs::exists(test));

    // Asked first (a plain page), then done once; posted twice, the second finds nothing.
    HttpAnswer ask = HttpRequest(server.port, Base() + "remove?name=loanword", {{"Cookie", cookie}});
    EXPECT_EQ(ask.status, 200);
    EXPECT_NE(ask.body.find("Remove LOANWORD.TST?"), std::string::npos);
    EXPECT_TRUE(fs::exists(test));
    EXPECT_EQ(Post("remove", "csrf=" + token + "&name=LOANWORD&confirm=yes", cookie, PageOrigin()).status, 200);
    EXPECT_FALSE(fs::exists(test));
    EXPECT_EQ(Post("remove", "csrf=" + token + "&name=LOANWORD&confirm=yes", cookie, PageOrigin()).status, 404);
}

TEST_F(TeacherPageTest, AnUploadIsMadeByMakeAndWrittenWholeOrNotAtAll) {
    // The class directory one below a directory of the test's own, so that "nothing outside it"
    // can be seen.
    fs::path parent = classDirectory.path;
    fs::path classPath = parent / "class";
    fs::create_directory(classPath);
    fs::copy_file(parent / "LOANWORD.TST", classPath / "LOANWORD.TST");
    StartServer({}, classPath);
    std::string cookie = LogIn(), token = TokenOf(cookie);
    std::set<std::string> classBefore = Entries(classPath);

    // One bad row: make's refusal on the page, line by line, and nothing written.
    HttpAnswer refused = Upload("words", CsvWithBadRow, cookie, token, "C:\\Users\\teacher\\words.csv");
    EXPECT_EQ(refused.status, 422);
    EXPECT_NE(refused.body.find("words.csv:3: "), std::string::npos) << refused.body;
    EXPECT_EQ(refused.body.find("Users"), std::string::npos) << "the browser's path is not shown";
    EXPECT_NE(refused.body.find("WORDS.TST not written"), std::string::npos);
    EXPECT_EQ(Entries(classPath), classBefore);

    // Not text at all.
    EXPECT_EQ(Upload("words", std::string("\x00\xff\xfe\x01 binary\x00", 12), cookie, token).status, 422);
    EXPECT_EQ(Entries(classPath), classBefore);

    // Mended: the bytes are make's, in the directory's group, readable by every student.
    HttpAnswer written = Upload("words", SoundCsv, cookie, token);
    EXPECT_EQ(written.status, 200) << written.body;
    EXPECT_NE(written.body.find("WORDS.TST: 2 items"), std::string::npos) << written.body;
    fs::path test = classPath / "WORDS.TST";
    EXPECT_EQ(ReadFileBytes(test), ToolMade(SoundCsv));
    struct stat status {}, directoryStatus {};
    ASSERT_EQ(stat(test.c_str(), &status), 0);
    ASSERT_EQ(stat(classPath.c_str(), &directoryStatus), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_gid, directoryStatus.st_gid);
    HttpAnswer listed = HttpRequest(server.port, Base(), {{"Cookie", cookie}});
    EXPECT_NE(listed.body.find("<td>WORDS.TST</td><td>2</td><td>sound</td>"), std::string::npos);
    HttpAnswer shown = HttpRequest(server.port, Base() + "test.csv?name=words", {{"Cookie", cookie}});
    EXPECT_EQ(shown.status, 200);
    EXPECT_NE(shown.body.find("TERSE means?,brief,wordy,loud,fast,1"), std::string::npos) << shown.body;

    // The same name again (a form posted twice) asks first; the yes replaces it, once.
    std::string semicolons = "question;choice1;choice2;choice3;choice4;answer\nTERSE means?;brief;wordy;loud;fast;1\n";
    HttpAnswer ask = Upload("WORDS", semicolons, cookie, token);
    EXPECT_EQ(ask.status, 409);
    EXPECT_EQ(ReadFileBytes(test), ToolMade(SoundCsv));
    std::smatch match;
    ASSERT_TRUE(std::regex_search(ask.body, match, std::regex("name=\"pending\" value=\"([0-9a-f]+)\"")));
    std::string yes = "csrf=" + token + "&pending=" + std::string(match[1]);
    EXPECT_EQ(Post("replace", yes, cookie, PageOrigin()).status, 200);
    EXPECT_EQ(ReadFileBytes(test), ToolMade(semicolons));
    EXPECT_EQ(Post("replace", yes, cookie, PageOrigin()).status, 410);

    // Names the program cannot open, and paths: refused before anything is read or written.
    const std::string badNames[] = {"", "A/B", "../X", "..", std::string("A\0B", 3), "CON", "nul", "Aux", "PRN",
                                    "COM1", "lpt9", "ABCDEFGHI", "WORDS.CSV", "A B", "ÄB"};
    std::set<std::string> parentBefore = Entries(parent);
    classBefore = Entries(classPath);
    for (const std::string& name : badNames) {
        HttpAnswer answer = Upload(name, SoundCsv, cookie, token);
        EXPECT_EQ(answer.status, 400) << name;
        EXPECT_NE(answer.body.find("Nothing was written"), std::string::npos) << name;
    }
    EXPECT_EQ(Entries(classPath), classBefore);
    EXPECT_EQ(Entries(parent), parentBefore);

    // 10 MiB: refused with 413 as it comes, nothing kept, and the server goes on.
    HttpAnswer huge = Upload("BIG", std::string(10 << 20, 'a'), cookie, token);
    EXPECT_EQ(huge.status, 413);
    HttpAnswer millionRows = Upload("BIG", std::string("a,b,c,d,e,1\n").append(12'000'000, '\n'), cookie, token);
    EXPECT_EQ(millionRows.status, 413);
    HttpAnswer justOver = Upload("BIG", std::string((1 << 20) + 10 * 1024, 'a'), cookie, token);
    EXPECT_EQ(justOver.status, 413);
    EXPECT_NE(justOver.body.find("larger than 1 MiB"), std::string::npos);
    EXPECT_EQ(Entries(classPath), classBefore);
    EXPECT_EQ(HttpRequest(server.port, Base(), {{"Cookie", cookie}}).status, 200);
}

// In a class of another code page, the upload is made in that page, as make makes it there, and
// shown back in it.
TEST_F(TeacherPageTest, AnUploadIsMadeInTheClasssCodePage) {
    std::ofstream(classDirectory.path / "QUARB.CP") << "866\n";
    StartServer();
    std::string cookie = LogIn(), token = TokenOf(cookie);
    const std::string russian = "question,choice1,choice2,choice3,choice4,answer\nСОБАКА means:,dog,cat,house,tree,1\n";
    HttpAnswer written = Upload("russian", russian, cookie, token);
    EXPECT_EQ(written.status, 200) << written.body;
    std::string bytes = ReadFileBytes(classDirectory.path / "RUSSIAN.TST");
    EXPECT_EQ(bytes, ToolMade(russian, "866"));
    EXPECT_NE(bytes, ToolMade("question,choice1,choice2,choice3,choice4,answer\nA means:,dog,cat,house,tree,1\n"));
    HttpAnswer shown = HttpRequest(server.port, Base() + "test.csv?name=RUSSIAN", {{"Cookie", cookie}});
    EXPECT_NE(shown.body.find("СОБАКА means:,dog"), std::string::npos) << shown.body;
}

TEST_F(TeacherPageTest, TwoUploadsOfOneNameAtOnceAreEachRefusedOrWrittenWhole) {
    StartServer();
    std::string cookie = LogIn(), token = TokenOf(cookie);
    std::string other = SoundCsv + "Which word means very old?,ancient,modern,recent,young,1\n";
    for (int round = 0; round < 5; ++round) {
        std::string name = "TWIN" + std::to_string(round);
        auto first = std::async(std::launch::async, [&] { return Upload(name, SoundCsv, cookie, token).status; });
        auto second = std::async(std::launch::async, [&] { return Upload(name, other, cookie, token).status; });
        std::multiset<int> statuses = {first.get(), second.get()};
        EXPECT_EQ(statuses, (std::multiset<int>{200, 409})) << "one writes, the other is asked first";
        std::string bytes = ReadFileBytes(classDirectory.path / (name + ".TST"));
        EXPECT_TRUE(bytes == ToolMade(SoundCsv) || bytes == ToolMade(other)) << "round " << round;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(classDirectory.path))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();
}

TEST_F(TeacherPageTest, TheKeyFileIsTheServersAloneAndNeverWrittenThroughALink) {
    TempDirectory keyDirectory("quillora-web-keyfile-");
    fs::path directory = keyDirectory.Path();
    keyDirectory.WriteFile("elsewhere", "not to be touched\n");
    fs::create_symlink(directory / "elsewhere", directory / "teacher-key");
    StartServer({"--teacher-key-file", (directory / "teacher-key").string()});
    EXPECT_EQ(ReadFileBytes(directory / "elsewhere"), "not to be touched\n");
    EXPECT_FALSE(fs::is_symlink(directory / "teacher-key"));
    struct stat status {};
    ASSERT_EQ(stat((directory / "teacher-key").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(directory / "teacher-key"),
              "Teacher's page: http://127.0.0.1:" + std::to_string(server.port) + "/" + server.code +
                  "/teacher/?key=" + key + "\n");
}

// A student takes a test while the teacher watches: the page shows the name, the item and the
// right count from the program's reports, which never reach the student's socket; the teacher
// replaces the test meanwhile and the student goes on with the one loaded; the finished run
// appears from the journal. Then the teacher ends a second student's session.
TEST_F(TeacherPageTest, TheTeacherFollowsAStudentWhoNeverSeesTheReports) {
    std::ofstream(classDirectory.path / "QUARB.CSV") << JournalHeaderLine;
    StartServer();
    std::string cookie = LogIn(), token = TokenOf(cookie);
    ASSERT_EQ(Upload("PAIR", SoundCsv, cookie, token).status, 200);
    auto mainPage = [&] { return HttpRequest(server.port, Base(), {{"Cookie", cookie}}).body; };

    TtyClient student;
    ASSERT_FALSE(student.ConnectAsPage(server));
    ASSERT_TRUE(student.StartTest("pair", "Zo <b>Ek</b>"));
    ASSERT_TRUE(student.WaitForOutput("Which word means plentiful?"));
    std::this_thread::sleep_for(200ms);
    std::string page = mainPage();
    EXPECT_NE(page.find("<td>Zo &lt;b&gt;Ek&lt;/b&gt;</td><td>PAIR</td><td>1 of 2</td><td>0</td>"), std::string::npos)
        << page;

    // Replaced while the student is on item 1: the student keeps the test as loaded.
    std::string replacement = "question,choice1,choice2,choice3,choice4,answer\nA new question?,a,b,c,d,1\n";
    HttpAnswer ask = Upload("PAIR", replacement, cookie, token);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(ask.body, match, std::regex("name=\"pending\" value=\"([0-9a-f]+)\"")));
    ASSERT_EQ(Post("replace", "csrf=" + token + "&pending=" + std::string(match[1]), cookie, PageOrigin()).status, 200);

    student.Send("1");  // wrong: the alarm's tones go to the page as ever
    ASSERT_TRUE(student.WaitForOutput("TERSE means?"));
    std::this_thread::sleep_for(200ms);
    EXPECT_NE(mainPage().find("<td>PAIR</td><td>2 of 2</td><td>0</td>"), std::string::npos);
    student.Send("1");
    ASSERT_TRUE(student.WaitForOutput("WIMP"));
    bool runShown = false;
    for (int i = 0; i < 40 && !runShown; ++i) {
        std::this_thread::sleep_for(100ms);
        runShown = mainPage().find("<td>PAIR</td><td>1 of 2</td><td>50.00</td>") != std::string::npos;
    }
    EXPECT_TRUE(runShown) << "the journal's line on the page";

    // The report as report --html writes it, under the filter form; the dates as report takes them.
    HttpAnswer report = HttpRequest(server.port, Base() + "report?test=pair&since=2000-01-01", {{"Cookie", cookie}});
    EXPECT_EQ(report.status, 200);
    EXPECT_NE(report.body.find("<svg"), std::string::npos);
    EXPECT_NE(report.body.find("name=\"since\" type=\"date\" value=\"2000-01-01\""), std::string::npos);
    EXPECT_NE(report.body.find("Zo &lt;b&gt;Ek&lt;/b&gt;"), std::string::npos);
    HttpAnswer badDate = HttpRequest(server.port, Base() + "report?since=21.12.2026", {{"Cookie", cookie}});
    EXPECT_EQ(badDate.status, 404);
    EXPECT_NE(badDate.body.find("not a date"), std::string::npos);
    HttpAnswer scores = HttpRequest(server.port, Base() + "scores.csv", {{"Cookie", cookie}});
    EXPECT_EQ(scores.status, 200);
    EXPECT_NE(scores.body.find("Zo <b>Ek</b>"), std::string::npos) << scores.body;
    EXPECT_EQ(scores.header("Content-Disposition"), "attachment; filename=\"scores.csv\"");
    // Each of the report's tables as report --csv --table writes it.
    HttpAnswer tests = HttpRequest(server.port, Base() + "results.csv?table=tests", {{"Cookie", cookie}});
    EXPECT_EQ(tests.status, 200);
    EXPECT_NE(tests.body.find("PAIR"), std::string::npos) << tests.body;
    EXPECT_EQ(tests.header("Content-Disposition"), "attachment; filename=\"results-tests.csv\"");
    HttpAnswer runs = HttpRequest(server.port, Base() + "results.csv", {{"Cookie", cookie}});
    EXPECT_NE(runs.body.find("Zo <b>Ek</b>"), std::string::npos) << runs.body;
    HttpAnswer noTable = HttpRequest(server.port, Base() + "results.csv?table=..%2Fx", {{"Cookie", cookie}});
    EXPECT_EQ(noTable.status, 404);
    EXPECT_NE(noTable.body.find("no table"), std::string::npos);
    EXPECT_EQ(student.output.find("\033]7702"), std::string::npos) << "a progress report reached the browser";
    EXPECT_EQ(student.output.find("7702;"), std::string::npos);
    EXPECT_NE(student.output.find("\033]7701;"), std::string::npos) << "the tones still go through";

    // A second student, ended by the teacher: the program gets SIGHUP as when a tab closes.
    TtyClient second;
    ASSERT_FALSE(second.ConnectAsPage(server));
    ASSERT_TRUE(second.WaitForOutput(MenuBar));
    EXPECT_EQ(Post("end", "csrf=" + token + "&session=2", cookie, "http://evil.example").status, 403);
    EXPECT_EQ(Post("end", "csrf=" + token + "&session=2", cookie, PageOrigin()).status, 200);
    EXPECT_TRUE(server.WaitForLine("session 2 end: killed by signal 1 \\(ended by the teacher\\)"));
    EXPECT_TRUE(second.WaitForEnd());
    EXPECT_EQ(Post("end", "csrf=" + token + "&session=2", cookie, PageOrigin()).status, 404);
}

TEST_F(TeacherPageTest, AClassDirectoryRemovedIsSaidOnThePageAndTheSessionsGoOn) {
    StartServer();
    std::string cookie = LogIn(), token = TokenOf(cookie);
    TtyClient student;
    ASSERT_FALSE(student.ConnectAsPage(server));
    ASSERT_TRUE(student.WaitForOutput(MenuBar));
    fs::path moved = classDirectory.path.string() + "-moved";
    fs::rename(classDirectory.path, moved);
    HttpAnswer page = HttpRequest(server.port, Base(), {{"Cookie", cookie}});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("is not there any more"), std::string::npos);
    HttpAnswer upload = Upload("WORDS", SoundCsv, cookie, token);
    EXPECT_EQ(upload.status, 503);
    EXPECT_EQ(HttpRequest(server.port, Base() + "scores.csv", {{"Cookie", cookie}}).status, 503);
    EXPECT_FALSE(fs::exists(classDirectory.path));
    student.Send("O\r");
    EXPECT_TRUE(student.WaitForOutput("Name of file")) << "the student's session goes on";
    fs::rename(moved, classDirectory.path);
}

}  // namespace
