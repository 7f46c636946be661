// The decode pool: jobs run off the caller's thread and hand back their result or error through
// the future; a pool that goes away first runs everything queued.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/DecodePool.h"

using Engine::DecodePool;

TEST(DecodePool, JobsRunOffTheCallersThreadAndHandBackResultsAndErrors) {
    DecodePool pool(3);
    ASSERT_EQ(pool.Threads(), 3u);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::future<std::pair<int, std::thread::id>>> jobs;
    for (int i = 0; i < 20; ++i)
        jobs.push_back(pool.Run([i] { return std::make_pair(i * i, std::this_thread::get_id()); }));
    for (int i = 0; i < 20; ++i) {
        const auto [square, thread] = jobs[size_t(i)].get();
        EXPECT_EQ(square, i * i);
        EXPECT_NE(thread, caller);
    }
    auto failing = pool.Run([]() -> int { throw std::runtime_error("damaged"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(pool.Run([] { return 7; }).get(), 7);  // the pool goes on after a failed job
}

TEST(DecodePool, APoolGoingAwayRunsWhatWasQueued) {
    std::atomic<int> ran{0};
    {
        DecodePool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.Run([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}
