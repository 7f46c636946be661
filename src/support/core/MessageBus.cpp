#include "support/core/MessageBus.h"

#include <algorithm>

namespace ZMBus {

void MessageBus::Subscribe(Topic topic, Subscriber* subscriber) {
    listOf(topic).push_back(subscriber);
}

void MessageBus::UnSubscribe(Topic topic, Subscriber* subscriber) {
    List& list = listOf(topic);
    auto it = std::find(list.begin(), list.end(), subscriber);
    if (it == list.end() || subscriber == nullptr)
        return;
    if (_deliveryDepth > 0)
        *it = nullptr;  // keeps the indexes of a running delivery valid
    else
        list.erase(it);
}

void MessageBus::Publish(const Event& e) {
    // Compacts removed entries once the outermost delivery ends, even when a subscriber throws.
    struct DeliveryScope {
        MessageBus& Bus;
        explicit DeliveryScope(MessageBus& bus) : Bus(bus) { ++Bus._deliveryDepth; }
        ~DeliveryScope() {
            if (--Bus._deliveryDepth == 0)
                for (List& list : Bus._subscribers)
                    std::erase(list, nullptr);
        }
    } scope(*this);

    const size_t count = listOf(e.Topic).size();
    for (size_t i = 0; i < count; ++i) {
        // Re-read each time: a subscriber may subscribe others, which can reallocate the list.
        Subscriber* s = listOf(e.Topic)[i];
        if (s)
            s->OnEvent(e);
    }
}

size_t MessageBus::SubscriberCount(Topic topic) const {
    const List& list = listOf(topic);
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](auto* s) { return s; }));
}

}  // namespace ZMBus
