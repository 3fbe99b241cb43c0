// The session cap in all and per address, and places given back.
#include <gtest/gtest.h>

#include "session_limits.h"

namespace {

TEST(SessionLimitsTest, RefusesPastTheCapUntilAPlaceIsGivenBack) {
    SessionLimits limits(2, 0);
    EXPECT_EQ(limits.TryEnter("10.0.0.1"), "");
    EXPECT_EQ(limits.TryEnter("10.0.0.1"), "");
    EXPECT_NE(limits.TryEnter("10.0.0.2"), "");
    limits.Leave("10.0.0.1");
    EXPECT_EQ(limits.TryEnter("10.0.0.2"), "");
    EXPECT_EQ(limits.Running(), 2);
}

TEST(SessionLimitsTest, CountsEachAddressOnItsOwnWhenAsked) {
    SessionLimits limits(10, 1);
    EXPECT_EQ(limits.TryEnter("10.0.0.1"), "");
    // Nine places are still free, so only the address's own count can refuse this.
    EXPECT_NE(limits.TryEnter("10.0.0.1"), "");
    EXPECT_EQ(limits.TryEnter("10.0.0.2"), "");
    limits.Leave("10.0.0.1");
    EXPECT_EQ(limits.TryEnter("10.0.0.1"), "");
    // Three admitted less one left: the refused try took no place.
    EXPECT_EQ(limits.Running(), 2);
}

}  // namespace
