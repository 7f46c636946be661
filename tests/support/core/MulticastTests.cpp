/*
 * Checks that handlers run in the order they were added, that a token removes just its own
 * handler, and that changes made during an invocation wait for the next one.
 */
#include "support/core/Multicast.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Multicast, InvokesHandlersInOrderAndRemovesByToken) {
    Util::Multicast<int> event;
    std::vector<int> calls;
    auto first = event.Add([&](int v) { calls.push_back(v); });
    event.Add([&](int v) { calls.push_back(v * 10); });
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20}));
    event.Remove(first);
    event.Remove(first);  // already gone
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(Multicast, HandlersChangingTheListApplyFromTheNextInvocation) {
    Util::Multicast<> event;
    int a = 0, b = 0;
    // Declared before Add so that the handler can capture it by reference; it is assigned by the
    // time Invoke runs the handler.
    Util::Multicast<>::Token tokenA;
    tokenA = event.Add([&] {
        ++a;
        event.Remove(tokenA);
        event.Add([&] { ++b; });
    });
    event.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    event.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(Util::Multicast<>().HasHandlers());
}

}  // namespace
