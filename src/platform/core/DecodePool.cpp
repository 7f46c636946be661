/*
 * Queues jobs under one mutex and hands them in order to worker threads that sleep on a condition
 * variable. With no workers, post runs the job before returning, so its future is already ready.
 */
#include "platform/core/DecodePool.h"

#include <algorithm>

namespace Engine {

bool DecodePool::Available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

DecodePool& DecodePool::Shared() {
    static DecodePool* pool = [] {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // The core count may be reported as 0; raising it to 1 first keeps the unsigned
        // subtraction from wrapping. So 1 core gives 1 thread, 4 give 3, 16 give 4.
        return new DecodePool(std::clamp(cores - 1, 1u, MaxThreads));
    }();
    return *pool;
}

DecodePool::DecodePool(unsigned threads) {
    if (!Available())
        return;
    for (unsigned i = 0; i < threads; ++i) {
        try {
            _threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads; with none, jobs run on the caller's thread
        }
    }
}

DecodePool::~DecodePool() {
    {
        const std::lock_guard guard(_lock);
        // Set under the lock, or a worker about to sleep could miss the wake-up and the join would
        // hang.
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads)
        thread.join();
}

void DecodePool::post(std::function<void()> job) {
    if (_threads.empty()) {
        job();
        return;
    }
    {
        const std::lock_guard guard(_lock);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void DecodePool::work() {
    std::unique_lock guard(_lock);
    for (;;) {
        _wake.wait(guard, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty())
            return;  // stopping, and everything queued has run
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // Unlocked so that other workers can take jobs meanwhile and a job may itself post.
        guard.unlock();
        job();
        guard.lock();
    }
}

}  // namespace Engine
