/*
 * Builds the teacher's HTML as strings from data the callers have already gathered; nothing here
 * reads the class directory or keeps state between calls. The pages start with Head and add their
 * own body, except in WithFilterForm, which works a form into a finished report page. Small
 * helpers make the rows, hidden fields and filter inputs, so the main page and the report offer
 * the same filters. Text goes through HtmlText, while base, a form's action and the extra markup
 * of a message go in as they are and must already be fit for markup. Links are base plus a short
 * name, so base has to end in a slash.
 */
#include "teacher_pages.h"

#include <ctime>

#include "report/report_html.h"
#include "teacher_forms.h"

namespace {

// The csrf meta tag appears only for a page that passes a token, so the login and message pages
// have none in their head. The script is deferred: it runs once the document is parsed, when the
// tables it works on exist.
std::string Head(const std::string& base, const std::string& title, bool withScript, const std::string& csrf = "") {
    std::string head =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        HtmlText(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + base + "teacher.css\">\n";
    if (withScript) head += "<script src=\"" + base + "teacher.js\" defer></script>\n";
    if (!csrf.empty()) head += "<meta name=\"csrf-token\" content=\"" + HtmlText(csrf) + "\">\n";
    return head + "</head>\n";
}

std::string Hidden(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + HtmlText(name) + "\" value=\"" + HtmlText(value) + "\">";
}

// A time of 0, which ListTests leaves when a file's status cannot be had, shows as the epoch,
// 1970-01-01 00:00 where local time is UTC.
std::string LocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string SessionRow(const std::string& base, const std::string& csrf, const LiveSessionRow& row) {
    // A session with no test name and a count of 0 gets empty cells here rather than "0 of 0".
    // With asked 3 and count 20 the cell reads "3 of 20".
    std::string item = row.count > 0 || !row.test.empty()
                           ? std::to_string(row.asked) + " of " + std::to_string(row.count)
                           : "";
    std::string right = row.count > 0 || !row.test.empty() ? std::to_string(row.right) : "";
    return "<tr><td>" + std::to_string(row.session) + "</td><td>" + HtmlText(row.name) + "</td><td>" +
           HtmlText(row.test) + "</td><td>" + item + "</td><td>" + right + "</td><td>" +
           std::to_string(row.idleSeconds) + " s</td><td>" + HtmlText(row.address) + "</td><td>" +
           ConfirmForm(base, "end", csrf, {{"session", std::to_string(row.session)}}, "End") + "</td></tr>\n";
}

std::string RunRow(const FinishedRun& run) {
    return "<tr><td>" + HtmlText(run.finished) + "</td><td>" + HtmlText(run.student) + "</td><td>" +
           HtmlText(run.test) + "</td><td>" + std::to_string(run.right) + " of " + std::to_string(run.asked) +
           "</td><td>" + HtmlText(run.percent) + "</td><td>" + HtmlText(run.rating) + "</td></tr>\n";
}

// The input names are the query names for the four members of ResultFilters, and the values put
// back what was asked before. Twelve characters for the test leave room for eight plus ".TST". A
// date input sends YYYY-MM-DD, the form OptionsFor asks for, but a browser without date inputs
// sends whatever was typed, so the dates are still checked there.
std::string FilterFields(const ResultFilters& filters) {
    return "<label>Test <input name=\"test\" maxlength=\"12\" value=\"" + HtmlText(filters.test) +
           "\"></label>\n<label>Student <input name=\"student\" maxlength=\"40\" value=\"" + HtmlText(filters.student) +
           "\"></label>\n<label>From <input name=\"since\" type=\"date\" value=\"" + HtmlText(filters.since) +
           "\"></label>\n<label>To <input name=\"until\" type=\"date\" value=\"" + HtmlText(filters.until) +
           "\"></label>\n";
}

}  // namespace

// The token goes in as the field "csrf", ahead of the caller's own fields. SessionRow uses this
// for its End button: base "/CODE/teacher/" and action "end" post to "/CODE/teacher/end" with the
// session's number.
std::string ConfirmForm(const std::string& base, const std::string& action, const std::string& csrfToken,
                        const std::vector<std::pair<std::string, std::string>>& fields, const std::string& button) {
    std::string form = "<form method=\"post\" action=\"" + base + action + "\" class=\"inline\">" +
                       Hidden("csrf", csrfToken);
    for (const auto& [name, value] : fields) form += Hidden(name, value);
    return form + "<button type=\"submit\">" + HtmlText(button) + "</button></form>";
}

// The menu links aim at the section ids live, tests, results and check, so an id and its link must
// change together. The token is given both in the head and as a hidden field in each form that
// posts.
std::string TeacherMainPage(const TeacherPageParts& parts) {
    const std::string& base = parts.base;
    std::string page = Head(base, "Teacher's page", true, parts.csrfToken);
    page += "<body>\n<header><h1>Teacher's page</h1><nav><a href=\"#live\">Live</a> <a href=\"#tests\">Tests</a> "
            "<a href=\"#results\">Results</a> <a href=\"#check\">Check</a> <a href=\"" + base + "\">Refresh</a></nav></header>\n";

    page += "<section id=\"live\">\n<h2>Sessions now</h2>\n<p id=\"live-state\">As of loading this page; "
            "<a href=\"" + base + "\">refresh</a> to see more.</p>\n"
            "<table id=\"sessions\"><thead><tr><th>Session</th><th>Student</th><th>Test</th><th>Item</th>"
            "<th>Right</th><th>Last key</th><th>Address</th><th></th></tr></thead>\n<tbody>\n";
    for (const LiveSessionRow& row : parts.sessions) page += SessionRow(base, parts.csrfToken, row);
    page += "</tbody></table>\n<h2>Finished lately</h2>\n"
            "<table id=\"runs\"><thead><tr><th>Finished</th><th>Student</th><th>Test</th><th>Right</th>"
            "<th>Percent</th><th>Rating</th></tr></thead>\n<tbody>\n";
    for (const FinishedRun& run : parts.runs) page += RunRow(run);
    page += "</tbody></table>\n</section>\n";

    page += "<section id=\"tests\">\n<h2>Tests</h2>\n";
    // An error in listing does not stop the page: it stands above the table, which then holds
    // whatever rows the caller passed.
    if (!parts.testsError.empty()) page += "<p class=\"problem\">" + HtmlText(parts.testsError) + "</p>\n";
    page += "<table><thead><tr><th>Test</th><th>Items</th><th>Check</th><th>Changed</th><th></th></tr></thead>\n<tbody>\n";
    for (const TestListing& test : parts.tests) {
        // Each finding gets its own div, escaped before the tags are added. A test without
        // findings leaves this empty and shows "sound".
        std::string findings;
        for (const std::string& finding : test.findings) findings += "<div>" + HtmlText(finding) + "</div>";
        // Cuts the extension, so "MATH.TST" gives "MATH". This relies on ListTests taking only
        // names longer than four characters that end in .TST; a shorter name would make the
        // subtraction wrap round.
        std::string stem = test.fileName.substr(0, test.fileName.size() - 4);
        // The stem comes from the directory and may hold characters no checked test name has. It
        // is encoded first for the query and then for the attribute: a bare "A&B" would end the
        // name at "A" and start another parameter.
        page += "<tr><td>" + HtmlText(test.fileName) + "</td><td>" + std::to_string(test.items) + "</td><td>" +
                (findings.empty() ? "sound" : findings) + "</td><td>" + LocalTime(test.changed) +
                "</td><td><a href=\"" + base + "test.csv?name=" + HtmlText(UrlEncoded(stem)) + "\">CSV</a> <a href=\"" + base +
                "remove?name=" + HtmlText(UrlEncoded(stem)) + "\">Remove</a></td></tr>\n";
    }
    // The browser sends the file's contents only with multipart/form-data; otherwise it would send
    // just the file's name. The name limits follow TestNameProblem, though this field does not
    // take the ".TST" ending which that function strips. The 1 MiB in the text is MaxUploadBytes,
    // so the two change together.
    page += "</tbody></table>\n<h3>Upload a test</h3>\n"
            "<p>A spreadsheet's CSV of the columns question, choice1, choice2, choice3, choice4, answer "
            "(UTF-8, UTF-16 or Windows-1252; commas, semicolons or tabs), at most 1 MiB. "
            "Nothing is written unless every row is sound.</p>\n"
            "<form method=\"post\" action=\"" + base + "upload\" enctype=\"multipart/form-data\" id=\"upload\">" +
            Hidden("csrf", parts.csrfToken) +
            "\n<label>Test name <input name=\"name\" required maxlength=\"8\" pattern=\"[A-Za-z0-9]{1,8}\" "
            "autocapitalize=\"characters\"></label>\n<label>CSV file <input type=\"file\" name=\"csv\" required "
            "accept=\".csv,text/csv,text/plain\"></label>\n<button type=\"submit\">Upload</button>\n</form>\n</section>\n";

    // One form serves two buttons: the first goes to report, while the second overrides the
    // address with formaction and goes to results.csv. Both send the filters and the table choice.
    // The empty filters given to FilterFields leave the inputs blank, which means no limit.
    page += "<section id=\"results\">\n<h2>Results</h2>\n<form method=\"get\" action=\"" + base + "report\">\n" +
            FilterFields({}) +
            "<button type=\"submit\">Show the report</button>\n<label>Table <select name=\"table\">"
            "<option value=\"runs\">runs</option><option value=\"tests\">tests</option>"
            "<option value=\"students\">students</option><option value=\"items\">items (of one test)</option>"
            "<option value=\"choices\">choices (of one test)</option><option value=\"weeks\">weeks</option>"
            "</select></label>\n<button type=\"submit\" formaction=\"" + base +
            "results.csv\">Download the table (CSV)</button>\n</form>\n<p><a href=\"" + base +
            "QUARB.CSV\" download>The journal QUARB.CSV</a> · <a href=\"" + base +
            "scores.csv\" download>The score log as CSV</a></p>\n</section>\n";

    page += "<section id=\"check\">\n<h2>Class check</h2>\n<pre>" + HtmlText(parts.checkText) + "</pre>\n</section>\n";
    return page + "</body>\n</html>\n";
}

// The key is posted, so it stays out of the page's address and the browser's history. There is no
// token or script here.
std::string TeacherLoginPage(const std::string& base, const std::string& notice) {
    std::string page = Head(base, "Teacher's page: key", false);
    page += "<body>\n<h1>Teacher's page</h1>\n";
    if (!notice.empty()) page += "<p class=\"problem\">" + HtmlText(notice) + "</p>\n";
    page += "<p>This page is for the teacher. Give the teacher's key that quillora-web printed at its start.</p>\n"
            "<form method=\"post\" action=\"" + base + "login\">\n<label>Key <input name=\"key\" type=\"password\" "
            "autocomplete=\"off\" required></label>\n<button type=\"submit\">Open</button>\n</form>\n</body>\n</html>\n";
    return page;
}

std::string TeacherMessagePage(const std::string& base, const std::string& title, const std::string& lead,
                               const std::vector<std::string>& lines, const std::string& extra) {
    std::string page = Head(base, title, false);
    page += "<body>\n<h1>" + HtmlText(title) + "</h1>\n<p id=\"lead\">" + HtmlText(lead) + "</p>\n";
    if (!lines.empty()) {
        page += "<ul id=\"lines\">\n";
        for (const std::string& line : lines) page += "<li>" + HtmlText(line) + "</li>\n";
        page += "</ul>\n";
    }
    // The extra markup is put in unescaped, unlike the title, lead and lines, so it must be
    // something built like ConfirmForm's result.
    return page + extra + "<p><a href=\"" + base + "\" id=\"back\">Back to the teacher's page</a></p>\n</body>\n</html>\n";
}

std::string WithFilterForm(const std::string& reportPage, const std::string& base, const ResultFilters& filters) {
    std::string form = "<form method=\"get\" action=\"" + base + "report\" style=\"margin:1em 0\">\n" +
                       FilterFields(filters) + "<button type=\"submit\">Show</button> <a href=\"" + base +
                       "\">Back to the teacher's page</a>\n</form>\n";
    // Finds the end of the opening body tag whether or not it has attributes: in "<body
    // class="x"><p>" the form lands between the tag and "<p>". A page without such a tag gets the
    // form in front instead, so nothing of the report is lost.
    std::size_t body = reportPage.find("<body");
    std::size_t bodyEnd = body == std::string::npos ? std::string::npos : reportPage.find('>', body);
    if (bodyEnd == std::string::npos) return form + reportPage;
    return reportPage.substr(0, bodyEnd + 1) + "\n" + form + reportPage.substr(bodyEnd + 1);
}
