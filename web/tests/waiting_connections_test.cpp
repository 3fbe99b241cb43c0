// The pool of connections not yet sessions: who is dropped to make room for a newcomer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_file_limit.h"
#include "waiting_connections.h"

namespace {

// Enters connections by name ("a1" from address "a") and records which were dropped.
struct Pool {
    Pool(int capacity, int perAddress) : waiting(capacity, perAddress) {}
    // The address is the first letter of the name, so "a1" and "a2" share one. The callback holds
    // a pointer to this Pool, which therefore must not be copied or moved once something has
    // entered.
    WaitingConnections::Ticket Enter(const std::string& name) {
        return waiting.Enter(name.substr(0, 1), [this, name] { dropped.push_back(name); });
    }
    WaitingConnections waiting;
    std::vector<std::string> dropped;
};

TEST(WaitingConnectionsTest, AFullPoolDropsTheLongestWaitingForANewcomer) {
    // A cap of 0 means no limit per address: a1 and a2 may both wait. With three places taken, c1
    // pushes out a1 and c2 pushes out a2, in order of arrival.
    Pool pool(3, 0);
    pool.Enter("a1");
    auto a2 = pool.Enter("a2");
    pool.Enter("b1");
    EXPECT_TRUE(pool.dropped.empty());
    pool.Enter("c1");
    pool.Enter("c2");
    EXPECT_EQ(pool.dropped, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(pool.waiting.Count(), 3);
    pool.waiting.Leave(a2);  // already dropped: nothing changes
    EXPECT_EQ(pool.waiting.Count(), 3);
    EXPECT_EQ(pool.waiting.Dropped(), 2u);
}

TEST(WaitingConnectionsTest, AnAddressAtItsCapPushesOutOnlyItsOwn) {
    Pool pool(10, 2);
    // s1 has waited longest, yet it stays: six entries never fill ten places, so only the cap of 2
    // acts. a3 drops a1, a4 drops a2 and a5 drops a3.
    pool.Enter("s1");  // a student's connection, from another address
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"}) pool.Enter(name);
    EXPECT_EQ(pool.dropped, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(pool.waiting.CountFrom("a"), 2);
    EXPECT_EQ(pool.waiting.CountFrom("s"), 1);
}

TEST(WaitingConnectionsTest, APlaceLeftIsAPlaceFree) {
    Pool pool(2, 0);
    auto a1 = pool.Enter("a1");
    pool.Enter("a2");
    // Leaving frees the place without running the drop callback, so b1 fits into the two places
    // and nobody is dropped.
    pool.waiting.Leave(a1);
    pool.Enter("b1");
    EXPECT_TRUE(pool.dropped.empty());
    EXPECT_EQ(pool.waiting.CountFrom("a"), 1);
    EXPECT_EQ(pool.waiting.CountFrom("b"), 1);
}

TEST(OpenFileLimitTest, TheSessionsThatFitNeedNoMoreThanTheLimit) {
    // Checking one session more as well shows that the number is the largest that fits, not merely
    // one that does.
    for (long limit : {1024L, 4096L, 20000L, 65536L}) {
        int fitting = SessionsThatFit(limit);
        EXPECT_LE(DescriptorsNeeded(fitting), limit) << limit;
        EXPECT_GT(DescriptorsNeeded(fitting + 1), limit) << limit;
    }
    EXPECT_EQ(SessionsThatFit(50), 0);
    EXPECT_GT(DescriptorsNeeded(2000), 1024) << "the test of the limit relies on 2000 not fitting in 1024";
}

}  // namespace
