#pragma once
// Background writes of one file, run one at a time on a worker thread, where the newest
// wins: a write asked for while another is running waits, and a newer one asked for before it
// starts takes its place. The file then skips states that would be overwritten at once, and
// never holds an older state than a queue of every write would: the newest text lands as soon
// as the write ahead of it is done. So a game that ends turns faster than the disk syncs costs
// one write per sync, not one per turn, and a kill still loses only the writes not yet landed.
//
// Where the platform has no threads (the browser build without pthreads) the write runs at
// once on the caller's thread.
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace Engine::Storage {

class WriteCoalescer {
public:
    using Write = std::function<bool()>;

    WriteCoalescer() = default;
    WriteCoalescer(const WriteCoalescer&) = delete;
    WriteCoalescer& operator=(const WriteCoalescer&) = delete;
    // Waits for the writes asked for (a worker must not outlive what it writes through).
    ~WriteCoalescer();

    // The future tells whether the text asked for is in the file: the result of the write that
    // carried it, its own or the newer one that took its place.
    std::future<bool> Post(Write write);
    // Waits until nothing waits or runs.
    void Drain();
    // Writes run since creation (replaced ones are not counted).
    size_t WritesRun() const;

private:
    struct Waiting {
        Write Job;
        std::vector<std::promise<bool>> Callers;
    };
    void work();
    static void settle(std::vector<std::promise<bool>>& callers, bool written);

    mutable std::mutex _lock;
    std::condition_variable _idle;
    std::optional<Waiting> _waiting;
    bool _running = false;
    size_t _writesRun = 0;
};

}  // namespace Engine::Storage
