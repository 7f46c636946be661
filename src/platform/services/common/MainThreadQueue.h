#pragma once
// Work that service threads (a download, an ad network's callbacks) hand back to the game's main
// thread. Posting is safe from any thread; the main loop drains the queue once per frame, before
// the components' updates, so a continuation runs at the start of the next frame as a phone
// service's main-thread callbacks would.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine::Services {

class MainThreadQueue {
public:
    static MainThreadQueue& Instance();

    // Any thread.
    void Post(std::function<void()> action);
    // Main thread: runs what was posted before the call, in order; actions posted while it runs
    // wait for the next drain. Answers how many ran.
    size_t Drain();
    // Forgets everything pending (shutdown, tests).
    void Clear();
    size_t Pending() const;

private:
    mutable std::mutex _lock;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;
};

}  // namespace Engine::Services
