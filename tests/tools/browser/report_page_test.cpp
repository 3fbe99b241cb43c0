// The HTML report in a real headless browser: it loads with no console error and no network
// request, its charts have the bars the figures call for, it prints on A4, and a screenshot
// lands in the build directory for a person to look at. A control page first shows that the
// harness does see console errors and requests.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "devtools_pipe.h"
#include "temp_directory.h"
#include "test_support.h"

namespace {

int RunProgram(const std::vector<std::string>& arguments) {
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        std::vector<std::string> words = arguments;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PageTrouble {
    std::vector<std::string> consoleErrors;
    std::vector<std::string> requests;  // URLs other than the page's own
};

PageTrouble TroubleOf(const std::vector<nlohmann::json>& events, const std::string& pageUrl) {
    PageTrouble trouble;
    for (const nlohmann::json& event : events) {
        const std::string method = event["method"];
        const nlohmann::json& params = event["params"];
        if (method == "Runtime.consoleAPICalled" && (params["type"] == "error" || params["type"] == "assert"))
            trouble.consoleErrors.push_back(params.dump());
        if (method == "Runtime.exceptionThrown") trouble.consoleErrors.push_back(params.dump());
        if (method == "Log.entryAdded" && params["entry"]["level"] == "error")
            trouble.consoleErrors.push_back(params["entry"].value("text", ""));
        if (method == "Network.requestWillBeSent" && params["request"]["url"] != pageUrl)
            trouble.requests.push_back(params["request"]["url"]);
    }
    return trouble;
}

// A class over four weeks: two tests, four students, and an item (5) whose key changed after
// the first week.
std::string ClassJournal() {
    std::string journal = JournalHeaderLine;
    const char* students[] = {"Ann Lee", "Bob Ray", "Zoë <b>Kraft</b>", "=HYPERLINK(\"x\")"};
    const char* answers[4][4] = {{"11213", "11233", "12233", "12234"},
                                 {"21111", "11211", "11214", "12214"},
                                 {"11111", "11111", "12213", "12233"},
                                 {"31243", "13241", "11244", "12234"}};
    for (int week = 0; week < 4; ++week) {
        for (int s = 0; s < 4; ++s) {
            const std::string key = week == 0 ? "12234" : "12233";
            std::string given = answers[s][week];
            int right = 0;
            for (int i = 0; i < 5; ++i) right += given[size_t(i)] == key[size_t(i)];
            int whole = 20 * right;
            const char* rating = whole >= 95 ? "SUPER WORD SCHOLAR." : whole >= 80 ? "GOOD WORD SCHOLAR."
                                 : whole >= 60 ? "POOR WORD SCHOLAR." : "SHAMEFUL WORD WIMP!";
            char line[256];
            std::snprintf(line, sizeof line, "2026-12-%02dT09:%02d:00+01:00,acc%d,\"", 1 + 7 * week, 10 + s, s);
            std::string name = students[s];
            std::string quoted;
            for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            journal += line + quoted + "\",WORDS,5," + std::to_string(right) + "," + std::to_string(whole) + ".00," +
                       rating + "," + given + "," + key + ",80\n";
        }
        char verbs[128];
        std::snprintf(verbs, sizeof verbs, "2026-12-%02dT10:00:00+01:00,acc0,Ann Lee,VERBS,2,1,50.00,", 2 + 7 * week);
        journal += verbs + std::string("SHAMEFUL WORD WIMP!,12,11,30\n");
    }
    return journal;
}

std::string TestFile(const std::string& key) {
    std::string file;
    for (char answer : key) {
        file += TestRecord("q", {"a", "b", "c", "d"}, std::string(1, answer));
    }
    return file;
}

TEST(ReportPage, LoadsOfflineWithItsChartsAndPrintsOnA4) {
    HeadlessBrowser browser;
    ASSERT_TRUE(browser.Started()) << "chromium did not start over its DevTools pipe";

    TempDirectory directory("quillora-report-");
    // The control: a page that logs an error and asks for an image must be caught.
    std::string control = directory.WriteFile(
        "control.html", "<!DOCTYPE html><title>c</title><img src=\"http://127.0.0.1:9/x.png\">"
                        "<script>console.error('control error')</script>");
    ASSERT_TRUE(browser.Open("file://" + control));
    PageTrouble caught = TroubleOf(browser.Events(), "file://" + control);
    EXPECT_FALSE(caught.consoleErrors.empty());
    EXPECT_EQ(caught.requests, std::vector<std::string>{"http://127.0.0.1:9/x.png"});

    directory.WriteFile("QUARB.CSV", ClassJournal());
    directory.WriteFile("WORDS.TST", TestFile("12233"));
    std::string page = directory.Path() + "/report.html";
    ASSERT_EQ(RunProgram({QUILLORA_TOOL_PATH, "report", directory.Path(), "--html", page}), 0);

    std::string url = "file://" + page;
    ASSERT_TRUE(browser.Open(url));
    PageTrouble trouble = TroubleOf(browser.Events(), url);
    EXPECT_EQ(trouble.consoleErrors, std::vector<std::string>{});
    EXPECT_EQ(trouble.requests, std::vector<std::string>{});

    // Per test a distribution of ten bands; WORDS has five items, item 5 under two keys, so six
    // facility bars; one trend per student, four weeks each (Ann's VERBS runs fall in the same weeks).
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('svg.distribution').length"), 2);
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#distribution-WORDS rect.bar').length"), 10);
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#distribution-VERBS rect.bar').length"), 10);
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#facility-WORDS rect.bar').length"), 6);
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#facility-WORDS rect.bar.flagged').length"),
              browser.Evaluate("[...document.querySelector('#facility-WORDS').closest('section').querySelector('table.items').rows].slice(1)"
                               ".filter(r => r.cells[13].textContent.includes('too') || "
                               "r.cells[13].textContent.includes('nobody') || r.cells[13].textContent.includes('discrimination') "
                               "|| r.cells[13].textContent.includes('upper group')).length"));
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#facility-WORDS text.flag-mark').length"),
              browser.Evaluate("document.querySelectorAll('#facility-WORDS rect.bar.flagged').length"));
    EXPECT_GE(browser.Evaluate("document.querySelectorAll('#facility-WORDS rect.bar.flagged').length"), 1);
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('svg.trend.student').length"), 4);
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('svg.trend.student')].map(s => s.querySelectorAll('circle.point').length)"),
              nlohmann::json({4, 4, 4, 4}));
    // Each test's weekly means too, every week ticked and labelled, with axis titles and the
    // trend line.
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('svg.trend.test').length"), 2);
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('svg.trend')].map(s => s.querySelectorAll('line.tick').length)"),
              nlohmann::json({4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('svg.trend.test')[0].querySelectorAll('text.week')].map(t => t.textContent)"),
              nlohmann::json({"11-30", "12-07", "12-14", "12-21"}));
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('svg')].every(s => s.querySelectorAll('text.axis-title').length == 2)"),
              true);
    EXPECT_GE(browser.Evaluate("document.querySelectorAll('svg.trend line.trend-line').length"), 1);
    // Bands labelled with both ends; the overview before everything else; times in minutes.
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('#distribution-WORDS text.band')].map(t => t.textContent)[6]"),
              "60–69");
    EXPECT_EQ(browser.Evaluate("document.querySelector('h2').textContent"), "Overview");
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('table.overview.students tbody tr').length"), 4);
    EXPECT_EQ(browser.Evaluate("document.querySelector('div.student table tbody tr').cells[5].textContent"), "1:20");
    // The item table names the item by the test file's texts where its key is the runs' key.
    EXPECT_EQ(browser.Evaluate("document.querySelector('#facility-WORDS').closest('section').querySelector('table.items tbody tr td.question').textContent"),
              "q1 a · 2 b · 3 c · 4 d");
    // The bars stand where the figures put them: WORDS's runs of 100 % in the last band.
    EXPECT_EQ(browser.Evaluate("document.querySelector('#distribution-WORDS rect.bar:last-of-type title').textContent"),
              "90–100 %: 2 runs");
    // Names are text, never markup.
    EXPECT_EQ(browser.Evaluate("document.querySelectorAll('b').length"), 0);
    EXPECT_EQ(browser.Evaluate("[...document.querySelectorAll('h3')].some(h => h.textContent.startsWith('Zoë <b>Kraft</b>'))"),
              true);
    // Drawn at all: the charts have a size on the page.
    EXPECT_EQ(browser.Evaluate("document.querySelector('#facility-WORDS').getBoundingClientRect().height > 100"), true);

    std::string pdf = browser.Print();
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Printed on Letter unless the page asks otherwise: its own @page rule gives A4, 595 x 842
    // points.
    std::smatch box;
    ASSERT_TRUE(std::regex_search(pdf, box, std::regex(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])")));
    EXPECT_NEAR(std::stod(box[1]), 595.3, 1.0);
    EXPECT_NEAR(std::stod(box[2]), 841.9, 1.0);
    std::string png = browser.Screenshot(900);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::ofstream(QUILLORA_REPORT_SCREENSHOT, std::ios::binary) << png;
    std::ofstream(std::string(QUILLORA_REPORT_SCREENSHOT) + ".pdf", std::ios::binary) << pdf;
}

// The text of each page of a PDF, by poppler's pdftotext.
std::vector<std::string> PdfPages(const std::string& pdfPath) {
    std::vector<std::string> pages;
    for (int page = 1;; ++page) {
        std::string textPath = pdfPath + "." + std::to_string(page) + ".txt";
        if (RunProgram({"/usr/bin/pdftotext", "-q", "-layout", "-f", std::to_string(page), "-l", std::to_string(page),
                        pdfPath, textPath}) != 0)
            break;
        std::ifstream in(textPath);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pages.push_back(text);
    }
    return pages;
}

// Printed to A4: the first page holds the title and the overview (not an empty page below the
// title), and a table that runs over onto the next page repeats its header row there.
TEST(ReportPage, PrintsTheOverviewFirstAndRepeatsTableHeaders) {
    HeadlessBrowser browser;
    ASSERT_TRUE(browser.Started()) << "chromium did not start over its DevTools pipe";
    TempDirectory directory("quillora-report-print-");
    std::string journal = JournalHeaderLine;
    for (int s = 0; s < 70; ++s) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "2026-12-%02dT09:00:00+01:00,acc%d,Student %02d,WORDS,2,1,50.00,SHAMEFUL WORD WIMP!,'12,'11,%d\n",
                      1 + s % 20, s, s, 30 + s);
        journal += line;
    }
    directory.WriteFile("QUARB.CSV", journal);
    std::string page = directory.Path() + "/report.html";
    ASSERT_EQ(RunProgram({QUILLORA_TOOL_PATH, "report", directory.Path(), "--html", page}), 0);
    ASSERT_TRUE(browser.Open("file://" + page));
    std::string pdfPath = directory.Path() + "/report.pdf";
    std::ofstream(pdfPath, std::ios::binary) << browser.Print();
    std::vector<std::string> pages = PdfPages(pdfPath);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Test results"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Overview"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Student 00"), std::string::npos) << pages[0];
    // The students' overview (70 rows) goes on over the next page, under its header again.
    ASSERT_EQ(pages[0].find("Student 69"), std::string::npos) << "the overview fits one page: no test of the header";
    std::regex header(R"(Student\s+Account\s+Runs\s+Latest\s+Best\s+Mean\s+Trend a week)");
    EXPECT_TRUE(std::regex_search(pages[0], header)) << pages[0];
    EXPECT_NE(pages[1].find("Student 69"), std::string::npos) << pages[1];
    EXPECT_TRUE(std::regex_search(pages[1], header)) << pages[1];
    std::ofstream(std::string(QUILLORA_REPORT_SCREENSHOT) + ".print.pdf", std::ios::binary) << browser.Print();
}

}  // namespace
