#include "platform/services/common/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/core/GameContext.h"
#include "platform/core/Log.h"

namespace Engine::Services {

// One queue per run (in the game context): work a service thread handed to an earlier run never
// reaches the next one.
MainThreadQueue& MainThreadQueue::Instance() {
    return GameContext::Current().Get<MainThreadQueue>();
}

void MainThreadQueue::Post(std::function<void()> action) {
    if (!action)
        return;
    std::lock_guard<std::mutex> guard(_lock);
    _pending.push_back(std::move(action));
}

size_t MainThreadQueue::Drain() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_pending.empty())
            return 0;
        _running.swap(_pending);
    }
    const size_t count = _running.size();
    for (auto& action : _running) {
        // One failing continuation must not take the others (or the frame) with it.
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("Service continuation failed: ") + e.what());
        } catch (...) {
            Log::Error("Service continuation failed");
        }
    }
    _running.clear();
    return count;
}

void MainThreadQueue::Clear() {
    std::lock_guard<std::mutex> guard(_lock);
    _pending.clear();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _pending.size();
}

}  // namespace Engine::Services
