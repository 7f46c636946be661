#pragma once
// The in-process publish/subscribe bus: publishers announce score changes on a fixed set of
// topics without knowing who listens. Everything runs on the main thread; the bus takes no locks
// and does not own its subscribers.
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZMBus {

enum class Topic : int32_t {
    COIN_CHANGE = 0,
    CHANGE_THEME = 1,
    CHANGE_THEME_COLOR = 2,
    BEST_SCORE_UPDATED = 3,
    CURRENT_SCORE_UPDATED = 4,
    LIFETIME_SCORE_UPDATED = 5,
};
inline constexpr int TopicCount = 6;

// Payload keys and their value types (int32_t for the scores, float for the lifetime total).
namespace PayloadKeys {
inline constexpr const char* BestScore = "noti_best_score";
inline constexpr const char* CurrentScore = "noti_current_score";
inline constexpr const char* LifetimeScore = "noti_lifetime_score";
}  // namespace PayloadKeys

class Event {
public:
    using Payload = std::map<std::string, std::any>;

    Event(ZMBus::Topic topic, const void* origin, std::optional<Payload> data)
        : Data(std::move(data)), Origin(origin), Topic(topic) {}

    // The value under `key` when it is there with type T, else null.
    template <typename T>
    const T* Get(const std::string& key) const {
        if (!Data)
            return nullptr;
        auto it = Data->find(key);
        return it == Data->end() ? nullptr : std::any_cast<T>(&it->second);
    }

    std::optional<Payload> Data;  // may be absent
    const void* Origin;           // the sender; every publisher here passes none
    ZMBus::Topic Topic;
};

class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void OnEvent(const Event& e) = 0;
};

class MessageBus {
public:
    MessageBus() = default;

    // Appends; the same subscriber twice receives each event twice.
    void Subscribe(Topic topic, Subscriber* subscriber);
    // Removes the first occurrence; removing an absent subscriber does nothing. Safe during a
    // delivery: the removed subscriber is not called again, the others still are.
    void UnSubscribe(Topic topic, Subscriber* subscriber);
    // Calls the topic's subscribers in subscription order, synchronously. Subscribers added while
    // the event is being delivered are not called for it: the count is taken before delivery.
    void Publish(const Event& e);

    size_t SubscriberCount(Topic topic) const;

private:
    using List = std::vector<Subscriber*>;
    List& listOf(Topic topic) { return _subscribers[static_cast<size_t>(topic)]; }
    const List& listOf(Topic topic) const { return _subscribers[static_cast<size_t>(topic)]; }

    // One list per topic, present from construction. Entries removed during a delivery become
    // null and are compacted when the outermost delivery ends.
    std::array<List, TopicCount> _subscribers;
    int _deliveryDepth = 0;
};

}  // namespace ZMBus
