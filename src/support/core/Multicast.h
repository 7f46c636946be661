#pragma once
// A multicast callback: components announce a change to every handler added, in the order they
// were added (OnTileChanged, OnNewBestScore, ...). Adding returns a token that removes the handler
// again. Invoking works on a snapshot, so handlers may add or remove handlers while being called;
// the change applies from the next invocation.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Util {

template <typename... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;

    struct Token {
        uint64_t Id = 0;
        explicit operator bool() const { return Id != 0; }
        bool operator==(const Token&) const = default;
    };

    Token Add(Handler handler) {
        Token token{_nextId++};
        _handlers.emplace_back(token, std::move(handler));
        return token;
    }

    // Removes the handler of that token; an unknown or empty token does nothing.
    void Remove(Token token) {
        std::erase_if(_handlers, [token](const auto& entry) { return entry.first == token; });
    }

    void Clear() { _handlers.clear(); }
    bool HasHandlers() const { return !_handlers.empty(); }
    size_t Count() const { return _handlers.size(); }

    template <typename... CallArgs>
    void Invoke(CallArgs&&... args) const {
        const auto snapshot = _handlers;
        for (const auto& entry : snapshot)
            entry.second(args...);
    }

private:
    std::vector<std::pair<Token, Handler>> _handlers;
    uint64_t _nextId = 1;
};

}  // namespace Util
