// Which request targets reach the page, the socket, a 404 or a 403.
#include <gtest/gtest.h>

#include "request_route.h"

namespace {

// The WrongCode rows vary this value slightly: last digit changed, one digit added, upper case, or
// only the first half.
constexpr const char* Code = "0123456789abcdef0123456789abcdef";

// For Teacher routes fileName holds what follows /teacher, such as "/live", which keeps the bare
// form apart from the one with a slash.
struct RouteCase {
    const char* target;
    RouteKind kind;
    const char* fileName;
};

TEST(RequestRouteTest, SortsTargetsUnderTheClassCode) {
    // The code is judged before the rest: /teacher/ under a wrong code is WrongCode, while an
    // unknown name under the right one is NotFound. Query and fragment are cut off first, so
    // page.css#top gives page.css. Nothing is percent-decoded: %78term.js is NotFound although %78
    // stands for x. A bare / counts as NotFound, not as a wrong code.
    const RouteCase cases[] = {
        {"/0123456789abcdef0123456789abcdef/", RouteKind::PageFile, ""},
        {"/0123456789abcdef0123456789abcdef/?from=qr", RouteKind::PageFile, ""},
        {"/0123456789abcdef0123456789abcdef/xterm.js", RouteKind::PageFile, "xterm.js"},
        {"/0123456789abcdef0123456789abcdef/page.css#top", RouteKind::PageFile, "page.css"},
        {"/0123456789abcdef0123456789abcdef/tty", RouteKind::Terminal, ""},
        {"/0123456789abcdef0123456789abcdef", RouteKind::AddSlash, ""},
        {"/0123456789abcdef0123456789abcdef/teacher", RouteKind::Teacher, ""},
        {"/0123456789abcdef0123456789abcdef/teacher?key=1", RouteKind::Teacher, ""},
        {"/0123456789abcdef0123456789abcdef/teacher/", RouteKind::Teacher, "/"},
        {"/0123456789abcdef0123456789abcdef/teacher/live", RouteKind::Teacher, "/live"},
        {"/0123456789abcdef0123456789abcdef/teachers/", RouteKind::NotFound, ""},
        {"/0123456789abcdee/teacher/", RouteKind::WrongCode, ""},
        {"/", RouteKind::NotFound, ""},
        {"/?x", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdef/index.html", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdef/../etc/passwd", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdef/tty/", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdef//xterm.js", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdef/%78term.js", RouteKind::NotFound, ""},
        {"/0123456789abcdef0123456789abcdee/", RouteKind::WrongCode, ""},
        {"/0123456789ABCDEF0123456789ABCDEF/", RouteKind::WrongCode, ""},
        {"/0123456789abcdef0123456789abcdef0/", RouteKind::WrongCode, ""},
        {"/0123456789abcdef/", RouteKind::WrongCode, ""},
        {"/favicon.ico", RouteKind::WrongCode, ""},
        {"//0123456789abcdef0123456789abcdef/", RouteKind::WrongCode, ""},
        {"http://elsewhere/0123456789abcdef0123456789abcdef/", RouteKind::WrongCode, ""},
        {"", RouteKind::WrongCode, ""},
    };
    for (const RouteCase& c : cases) {
        Route route = RouteRequest(c.target, Code);
        // The target is printed with a mismatch, since the loop itself does not show which row
        // failed.
        EXPECT_EQ(route.kind, c.kind) << c.target;
        EXPECT_EQ(route.fileName, c.fileName) << c.target;
    }
}

TEST(RequestRouteTest, SameSecretComparesWholeStrings) {
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    // "ab" is a prefix of "abc", so a comparison that stopped at the shorter length would accept
    // it.
    EXPECT_FALSE(SameSecret("abc", "ab"));
    EXPECT_FALSE(SameSecret("", "a"));
}

}  // namespace
