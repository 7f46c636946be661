// Background writes of one file: one runs at a time, the newest asked for while it runs takes
// the place of older ones still waiting, and every caller learns whether its text (or the newer
// one that replaced it) reached the file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/storage/WriteCoalescer.h"

using Engine::Storage::WriteCoalescer;

namespace {

// A write that, once started, waits until the test opens the gate, so later writes queue up
// behind it deterministically.
class Gate {
public:
    void Open() {
        const std::lock_guard guard(_lock);
        _open = true;
        _changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock guard(_lock);
        _changed.wait(guard, [this] { return _open; });
    }
    void MarkStarted() {
        const std::lock_guard guard(_lock);
        _started = true;
        _changed.notify_all();
    }
    void WaitStarted() {
        std::unique_lock guard(_lock);
        _changed.wait(guard, [this] { return _started; });
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    bool _open = false, _started = false;
};

struct Written {
    std::mutex Lock;
    std::vector<std::string> Texts;
    void Add(const std::string& text) {
        const std::lock_guard guard(Lock);
        Texts.push_back(text);
    }
};

}  // namespace

TEST(WriteCoalescer, WritesAskedForWhileOneRunsCollapseIntoTheNewest) {
    WriteCoalescer writes;
    Written file;
    Gate gate;
    auto first = writes.Post([&] {
        gate.MarkStarted();
        gate.WaitOpen();
        file.Add("turn 1");
        return true;
    });
    gate.WaitStarted();
    std::vector<std::future<bool>> queued;
    for (int turn = 2; turn <= 5; ++turn)
        queued.push_back(writes.Post([&file, turn] {
            file.Add("turn " + std::to_string(turn));
            return true;
        }));
    gate.Open();
    EXPECT_TRUE(first.get());
    for (auto& job : queued)
        EXPECT_TRUE(job.get());
    writes.Drain();
    EXPECT_EQ(file.Texts, (std::vector<std::string>{"turn 1", "turn 5"}));
    EXPECT_EQ(writes.WritesRun(), 2u);
}

// A failed write (an error result or an exception) reaches every caller whose text it carried;
// the writer goes on with the next write.
TEST(WriteCoalescer, AFailureReachesEveryCallerItReplacedAndTheNextWriteStillRuns) {
    struct Case {
        const char* Name;
        bool Throws;
    };
    for (const Case c : {Case{"error result", false}, Case{"exception", true}}) {
        SCOPED_TRACE(c.Name);
        WriteCoalescer writes;
        Gate gate;
        auto running = writes.Post([&] {
            gate.MarkStarted();
            gate.WaitOpen();
            return true;
        });
        gate.WaitStarted();
        auto replaced = writes.Post([] { return true; });
        auto failing = writes.Post([throws = c.Throws]() -> bool {
            if (throws)
                throw std::runtime_error("disk gone");
            return false;
        });
        gate.Open();
        EXPECT_TRUE(running.get());
        EXPECT_FALSE(replaced.get());
        EXPECT_FALSE(failing.get());
        std::atomic<bool> ran{false};
        EXPECT_TRUE(writes.Post([&] { return ran = true; }).get());
        EXPECT_TRUE(ran);
    }
}

// With nothing running, every write runs: turns slower than the disk lose nothing.
TEST(WriteCoalescer, WritesAskedForOneAfterAnotherEachRun) {
    WriteCoalescer writes;
    Written file;
    for (int turn = 1; turn <= 20; ++turn) {
        ASSERT_TRUE(writes
                        .Post([&file, turn] {
                            file.Add(std::to_string(turn));
                            return true;
                        })
                        .get());
    }
    writes.Drain();
    ASSERT_EQ(file.Texts.size(), 20u);
    EXPECT_EQ(file.Texts.back(), "20");
    EXPECT_EQ(writes.WritesRun(), 20u);
}
