// The teacher's page's pure parts: the progress reports taken out of the program's output
// wherever the reads split it, the forms' fields and uploads, the cookie, the test names the
// program can open, and the slowed wrong keys.
#include <gtest/gtest.h>

#include "progress_filter.h"
#include "teacher_access.h"
#include "teacher_forms.h"
#include "teacher_live.h"
#include "teacher_tests.h"

namespace {

// A report of "Ann;<x>" (hex, so its ';' and '<' end nothing), test LOANWORD, item 3 of 14, 2 right.
const std::string Report = "\033]7702;416e6e3b3c783e;4c4f414e574f5244;3;14;2\a";
// A sequence of the same shape with another number, 7701, stands for whatever else the program
// sends: the filter must pass it on byte for byte.
const std::string Tone = "\033]7701;440;120\a";

TEST(ProgressFilterTest, TakesReportsOutWhereverTheReadsSplitThem) {
    // Two sound reports are in here, one ended by BEL and one by ESC and a backslash. "\033]77x"
    // starts like a report and turns out not to be one only at the x, so the bytes held until then
    // must come out again. The report whose name is "zz" is not hex: it must vanish without being
    // counted.
    const std::string stream = "\033[H" + Report + "text" + Tone + "\033]7702;41;42;1;2;1\033\\" + "\033]77x" +
                               "\033]7702;zz;42;1;2;1\a" + "end\033";
    const std::string expectedText = "\033[Htext" + Tone + "\033]77x" + "end\033";
    // Both ends are included, so the first or the second read is empty once. Each split needs a
    // fresh filter, since the held ESC would otherwise carry over into the next round.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        ProgressFilter filter;
        std::string passed;
        std::vector<SessionProgress> reports;
        filter.Take(stream.data(), split, passed, reports);
        filter.Take(stream.data() + split, stream.size() - split, passed, reports);
        // The final ESC may begin a sequence: it is held until the next byte says.
        EXPECT_EQ(passed, expectedText.substr(0, expectedText.size() - 1)) << "split at " << split;
        ASSERT_EQ(reports.size(), 2u) << "split at " << split;
        EXPECT_EQ(reports[0].name, "Ann;<x>");
        EXPECT_EQ(reports[0].test, "LOANWORD");
        EXPECT_EQ(reports[0].asked, 3);
        EXPECT_EQ(reports[0].count, 14);
        EXPECT_EQ(reports[0].right, 2);
        EXPECT_EQ(reports[1].name, "A");
    }
    // Byte by byte as well, and the held ESC goes on with what follows it.
    ProgressFilter filter;
    std::string passed;
    std::vector<SessionProgress> reports;
    for (char c : stream + "[0m") filter.Take(&c, 1, passed, reports);
    EXPECT_EQ(passed, expectedText + "[0m");
    EXPECT_EQ(reports.size(), 2u);
}

TEST(ProgressFilterTest, DropsReportsThatAreNotSoundAndEndlessOnes) {
    // Each body differs from the sound "41;42;1;2;1" in one respect: a field missing, 3 right
    // after item 1 of 2, a name with half a hex pair, a negative item, a sixth field, item 99999
    // of 2.
    for (const char* body : {"41;42;1;2", "41;42;1;2;3", "4;42;1;2;1", "41;42;-1;2;1", "41;42;1;2;1;9",
                                    "41;42;99999;2;1"}) {
        ProgressFilter filter;
        std::string passed;
        std::vector<SessionProgress> reports;
        std::string stream = std::string("\033]7702;") + body + "\aok";
        filter.Take(stream.data(), stream.size(), passed, reports);
        EXPECT_EQ(passed, "ok") << body;
        EXPECT_TRUE(reports.empty()) << body;
    }
    ProgressFilter filter;
    std::string passed;
    std::vector<SessionProgress> reports;
    // No terminator comes, so nothing may reach the screen however long the report grows. The
    // filter goes on swallowing across reads until the BEL, and only the "!" after it is text
    // again.
    std::string endless = "\033]7702;" + std::string(100000, '4');
    filter.Take(endless.data(), endless.size(), passed, reports);
    EXPECT_EQ(passed, "");
    filter.Take("\a!", 2, passed, reports);
    EXPECT_EQ(passed, "!");
    EXPECT_TRUE(reports.empty());
}

TEST(TeacherFormsTest, ReadsFieldsUploadsAndCookies) {
    // The first of two equal names wins, a plus is a space, a percent sign without two hex digits
    // stays as typed, and a pair without a name is left out.
    FormFields fields = ParseUrlEncoded("csrf=ab12&name=Lesson+1%21&empty=&name=second&%zz=1&=x");
    EXPECT_EQ(fields["csrf"], "ab12");
    EXPECT_EQ(fields["name"], "Lesson 1!");
    EXPECT_EQ(fields["empty"], "");
    EXPECT_EQ(fields["%zz"], "1");
    EXPECT_EQ(fields.count(""), 0u);
    EXPECT_EQ(QueryOf("/a/teacher/?key=1#x"), "key=1");
    EXPECT_EQ(QueryOf("/a/teacher/"), "");
    EXPECT_EQ(UrlEncoded("A&B C/"), "A%26B%20C%2F");

    // The second part's data holds "--xy" on a line of its own, which is a beginning of the
    // delimiter "--xyz" but not the whole, so it must stay data. The line break before a real
    // delimiter belongs to the delimiter and is not in the data.
    const std::string body =
        "--xyz\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\ntok\r\n"
        "--xyz\r\nContent-Disposition: form-data; name=\"csv\"; filename=\"C:\\\\Users\\\\t\\\\list.csv\"\r\n"
        "Content-Type: text/csv\r\n\r\na,b\r\n--xy\r\nc\r\n--xyz--\r\n";
    std::vector<FormPart> parts;
    ASSERT_TRUE(ParseMultipart("multipart/form-data; boundary=xyz", body, parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "csrf");
    EXPECT_EQ(parts[0].data, "tok");
    EXPECT_EQ(parts[1].name, "csv");
    EXPECT_EQ(parts[1].data, "a,b\r\n--xy\r\nc");
    // Browsers may send a whole path, so both backslashes and slashes end a folder name.
    EXPECT_EQ(BaseFileName(parts[1].fileName), "list.csv");
    EXPECT_EQ(BaseFileName("../../etc/x.csv"), "x.csv");
    EXPECT_TRUE(ParseMultipart("Multipart/Form-Data; boundary=\"xyz\"", body, parts));
    EXPECT_FALSE(ParseMultipart("text/plain", body, parts));
    // The last 12 characters are "c", a line break, "--xyz--" and a line break (1 + 2 + 7 + 2), so
    // the closing delimiter is gone: an upload cut short is refused, not taken in part.
    EXPECT_FALSE(ParseMultipart("multipart/form-data; boundary=xyz", body.substr(0, body.size() - 12), parts));
    EXPECT_FALSE(ParseMultipart("multipart/form-data", body, parts));

    // The space before the semicolon is not part of the value, and the cookie's name must match
    // from its start, as the next case shows.
    EXPECT_EQ(CookieValue("a=1; quillora_teacher=abc ;b=2", "quillora_teacher"), "abc");
    EXPECT_EQ(CookieValue("xquillora_teacher=abc", "quillora_teacher"), "");
    EXPECT_EQ(CookieValue("", "quillora_teacher"), "");
}

TEST(TeacherTestsTest, TakesOnlyNamesTheProgramCanOpen) {
    // The accepted name comes back in capitals and without ".tst". COM10, CONX and LPT0 only
    // resemble device names and remain allowed, and lesson12 has the full eight characters.
    const std::pair<std::string, std::string> sound[] = {
        {"words", "WORDS"}, {"A", "A"}, {"lesson12", "LESSON12"}, {"Verbs.tst", "VERBS"}, {"COM10", "COM10"},
        {"CONX", "CONX"}, {"LPT0", "LPT0"},
    };
    for (const auto& [typed, name] : sound) {
        std::string got;
        EXPECT_EQ(TestNameProblem(typed, got), "") << typed;
        EXPECT_EQ(got, name) << typed;
    }
    // The length 3 is given because the string would otherwise stop at the NUL and be the sound
    // name "A". Device names are refused in any case and with the extension too; "ABCDEFGHI" is
    // one character too long.
    for (const std::string& typed : {std::string(), std::string(".TST"), std::string("ABCDEFGHI"), std::string("A/B"),
                                     std::string(".."), std::string("../A"), std::string("A\0B", 3), std::string("A B"),
                                     std::string("CON"), std::string("nul"), std::string("Aux.tst"), std::string("PRN"),
                                     std::string("com1"), std::string("LPT9"), std::string("A.CSV"), std::string("Ä")}) {
        // A refused name must leave the output alone, so it starts with a value that would show
        // any write.
        std::string got = "unchanged";
        EXPECT_NE(TestNameProblem(typed, got), "") << typed;
        EXPECT_EQ(got, "unchanged") << typed;
    }
}

TEST(TeacherAccessTest, AWrongKeyMakesTheAddressWaitBeforeItsNextKey) {
    TeacherAccess access("0123456789abcdef0123456789abcdef");
    int wait = 0;
    EXPECT_EQ(access.CheckKey("0123456789abcdef0123456789abcdee", "10.0.0.1", wait), KeyCheck::Wrong);
    EXPECT_EQ(wait, 1);
    // Even the right key gets Wait here: the waiting time is looked at before the key counts, so a
    // guess made during it learns nothing.
    EXPECT_EQ(access.CheckKey("0123456789abcdef0123456789abcdef", "10.0.0.1", wait), KeyCheck::Wait);
    EXPECT_EQ(access.CheckKey("0123456789abcdef0123456789abcdef", "10.0.0.2", wait), KeyCheck::Right)
        << "another address is not held up";
    EXPECT_EQ(access.CheckKey("", "10.0.0.3", wait), KeyCheck::Wrong);

    std::string cookie = access.NewSession();
    ASSERT_EQ(cookie.size(), 64u);
    // SessionOf takes the whole cookie header, not the bare value, and gives null when no session
    // matches. An unknown value, or the right value under another cookie name, finds none.
    TeacherSession* session = access.SessionOf("quillora_teacher=" + cookie);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(TeacherAccess::TokenMatches(*session, session->csrfToken));
    EXPECT_FALSE(TeacherAccess::TokenMatches(*session, ""));
    EXPECT_EQ(access.SessionOf("quillora_teacher=" + std::string(64, '0')), nullptr);
    EXPECT_EQ(access.SessionOf("other=" + cookie), nullptr);
}

TEST(TeacherLiveTest, JsonStringsHoldAnyNameSafely) {
    EXPECT_EQ(JsonString("Ann \"A\" \\ <b>"), "\"Ann \\\"A\\\" \\\\ \\u003cb\\u003e\"");
    // The length 4 covers a, the line feed, b and the byte 1. Control characters come out in the
    // four-digit form, the line feed as well.
    EXPECT_EQ(JsonString(std::string("a\nb\x01", 4)), "\"a\\u000ab\\u0001\"");
    // A byte that is not valid UTF-8 becomes U+FFFD, the three bytes ef bf bd, so the result stays
    // valid; the sound two-byte letter below passes unchanged.
    EXPECT_EQ(JsonString("\xff" "x"), "\"\xef\xbf\xbdx\"");
    EXPECT_EQ(JsonString("Zoë"), "\"Zoë\"");
}

}  // namespace
