#pragma once
// A UI element's event (a button's click, a toggle's change): listeners are called in the order
// they were added; adding returns an id that removes the listener again. Invoking works on a
// copy, so listeners may add or remove listeners while being called.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener listener) {
        _listeners.emplace_back(_nextId, std::move(listener));
        return _nextId++;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = _listeners;
        for (const auto& entry : snapshot)
            entry.second(args...);
    }

private:
    std::vector<std::pair<uint64_t, Listener>> _listeners;
    uint64_t _nextId = 1;
};

}  // namespace Engine
