#pragma once
// A multicast callback whose handler list may be changed from any thread: adding and removing
// swap in a new immutable list with compare-and-swap, so a change never blocks and an invocation
// always sees a whole list. Replaced lists are kept until the event itself goes (changes are
// rare: a few listeners added at start-up), so an invocation running on another thread never
// reads a freed list.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Util {

template <typename... Args>
class AtomicMulticast {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    AtomicMulticast() {
        _lists.emplace_back(std::make_unique<List>());
        _current = _lists.back().get();
    }
    AtomicMulticast(const AtomicMulticast&) = delete;
    AtomicMulticast& operator=(const AtomicMulticast&) = delete;

    Token Add(Handler handler) {
        const Token token = _nextToken.fetch_add(1);
        change([&](List& list) { list.emplace_back(token, handler); });
        return token;
    }
    void Remove(Token token) {
        change([&](List& list) {
            std::erase_if(list, [token](const auto& entry) { return entry.first == token; });
        });
    }
    bool HasHandlers() const { return !_current.load(std::memory_order_acquire)->empty(); }
    size_t Count() const { return _current.load(std::memory_order_acquire)->size(); }

    template <typename... CallArgs>
    void Invoke(CallArgs&&... args) const {
        for (const auto& entry : *_current.load(std::memory_order_acquire))
            entry.second(args...);
    }

private:
    using List = std::vector<std::pair<Token, Handler>>;

    template <class Edit>
    void change(Edit edit) {
        const List* seen = _current.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_unique<List>(*seen);
            edit(*next);
            const List* proposed = next.get();
            if (_current.compare_exchange_weak(seen, proposed, std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
                std::lock_guard<std::mutex> guard(_keep);
                _lists.push_back(std::move(next));
                return;
            }
        }
    }

    std::atomic<const List*> _current{nullptr};
    std::atomic<Token> _nextToken{1};
    std::mutex _keep;  // guards the kept lists (never taken by an invocation)
    std::vector<std::unique_ptr<List>> _lists;
};

}  // namespace Util
