// Only the class page's own origin may open a session.
#include <gtest/gtest.h>

#include "origin_check.h"

namespace {

struct OriginCase {
    const char* origin;
    const char* host;
    bool allowed;
};

TEST(OriginCheckTest, AllowsOnlyThePageOfTheSameHostAndPort) {
    // A missing port means the scheme's default, so https without a port matches Host port 443,
    // while https on 443 does not match Host port 80. Host names compare without regard to case.
    // Several refused rows begin like the right origin and then add a longer host name or a path,
    // so a prefix comparison would let them through.
    const OriginCase cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"http://School-Server:8080", "school-server:8080", true},
        {"https://class.example.org", "class.example.org", true},       // behind a proxy on 443
        {"https://class.example.org", "class.example.org:443", true},
        {"http://class.example.org:80", "class.example.org", true},
        {"http://[::1]:8080", "[::1]:8080", true},
        {"http://127.0.0.1:8081", "127.0.0.1:8080", false},
        {"http://evil.example:8080", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8080.evil.example", "127.0.0.1:8080", false},
        {"http://user@127.0.0.1:8080", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8080/path", "127.0.0.1:8080", false},
        {"https://class.example.org:443", "class.example.org:80", false},
        {"null", "127.0.0.1:8080", false},
        {"", "127.0.0.1:8080", false},
        {"file://", "127.0.0.1:8080", false},
        {"ftp://127.0.0.1:8080", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8080", "", false},
    };
    // EXPECT rather than ASSERT, so one run reports each failing pair.
    for (const OriginCase& c : cases)
        EXPECT_EQ(OriginMatchesHost(c.origin, c.host), c.allowed) << c.origin << " for Host " << c.host;
}

}  // namespace
