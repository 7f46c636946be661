/*
 * Runs posted writes one after another on a detached worker, keeping at most one waiting job.
 * Post() fills or replaces that job and starts a worker when none runs; work() takes jobs until
 * none is left. The lock guards the waiting job, the running flag and the counter, and is released
 * while a job runs.
 */
#include "platform/storage/WriteCoalescer.h"

#include <system_error>
#include <thread>

#include "platform/core/Log.h"

namespace Engine::Storage {

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool HasThreads = false;
#else
constexpr bool HasThreads = true;
#endif
}  // namespace

WriteCoalescer::~WriteCoalescer() {
    Drain();
}

std::future<bool> WriteCoalescer::Post(Write write) {
    std::promise<bool> caller;
    std::future<bool> result = caller.get_future();
    std::unique_lock guard(_lock);
    if (!_waiting) {
        _waiting.emplace();
    }
    // If B and then C are posted while A runs, only C's job runs, and its result answers the
    // callers of both.
    _waiting->Job = std::move(write);  // an older text not yet started is never written
    _waiting->Callers.push_back(std::move(caller));
    if (_running) {
        return result;  // the running worker picks it up next
    }
    // Set under the lock, so a second Post() cannot start another worker.
    _running = true;
    guard.unlock();
    if (HasThreads) {
        try {
            std::thread([this] { work(); }).detach();
            return result;
        } catch (const std::system_error& error) {
            Log::Warning(std::string("No thread for a background save (") + error.what() +
                         "); writing at once");
        }
    }
    work();
    return result;
}

void WriteCoalescer::work() {
    std::unique_lock guard(_lock);
    while (_waiting) {
        Waiting next = std::move(*_waiting);
        _waiting.reset();
        ++_writesRun;
        guard.unlock();
        bool written = false;
        try {
            written = next.Job();
        } catch (const std::exception& error) {
            Log::Error(std::string("A background save failed: ") + error.what());
        }
        settle(next.Callers, written);
        guard.lock();
    }
    _running = false;
    // Notified with the lock held, so a Drain() in the destructor cannot return and destroy the
    // condition variable during this call.
    _idle.notify_all();
}

void WriteCoalescer::settle(std::vector<std::promise<bool>>& callers, bool written) {
    for (auto& caller : callers) {
        caller.set_value(written);
    }
}

void WriteCoalescer::Drain() {
    std::unique_lock guard(_lock);
    _idle.wait(guard, [this] { return !_running; });
}

size_t WriteCoalescer::WritesRun() const {
    const std::lock_guard guard(_lock);
    return _writesRun;
}

}  // namespace Engine::Storage
