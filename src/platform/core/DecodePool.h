#pragma once
// A few worker threads for pictures decoded ahead of their first draw (the play screen's, while
// the loading screen covers it). Jobs run in the order given; the caller keeps the future and
// takes the result on its own thread. Where the platform has no threads (the browser build
// without pthreads) nothing is decoded ahead: Available() says so and the caller decodes when
// it draws.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class DecodePool {
public:
    // The process's pool, made on first use with up to `MaxThreads` threads (fewer on small
    // machines, leaving a core to the main thread). It is never torn down: its idle threads
    // end with the process.
    static DecodePool& Shared();
    static bool Available();
    static constexpr unsigned MaxThreads = 4;

    explicit DecodePool(unsigned threads);
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;
    // Runs what is queued, then joins the threads.
    ~DecodePool();

    template <class Job>
    auto Run(Job job) -> std::future<decltype(job())> {
        auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
        auto result = task->get_future();
        post([task] { (*task)(); });
        return result;
    }
    unsigned Threads() const { return unsigned(_threads.size()); }

private:
    void post(std::function<void()> job);
    void work();

    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Engine
