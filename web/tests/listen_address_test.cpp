// The --listen option's forms and its refusals.
#include <gtest/gtest.h>

#include "listen_address.h"

namespace {

struct ListenCase {
    const char* text;
    bool valid;
    const char* host;
    int port;
};

TEST(ListenAddressTest, ReadsAddressAndPort) {
    // Ports are tried at the edges: 0 and 65535 pass, 65536 does not. An IPv6 address needs
    // brackets, since in ::1:8080 the last colon could be part of the address.
    const ListenCase cases[] = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"[::1]:65535", true, "::1", 65535},
        {"[::]:80", true, "::", 80},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {":8080", false, "", 0},
        {"::1:8080", false, "", 0},
        {"[]:8080", false, "", 0},
        {"127.0.0.1:80x", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
    };
    for (const ListenCase& c : cases) {
        ListenAddress address;
        ASSERT_EQ(ParseListenAddress(c.text, address), c.valid) << c.text;
        // For a refused text only the return value counts; the row's host and port are fillers.
        if (!c.valid) continue;
        // Brackets are not part of the host: [::1] gives ::1.
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

}  // namespace
