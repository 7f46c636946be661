/*
 * Checks how the bus delivers events: by topic, in subscription order, and with a list that may
 * change while an event is being delivered. Most tests subscribe recorders that write to one
 * shared log, publish, and compare the log with the expected calls; a recorder's action lets a
 * test change the subscriptions from inside a delivery. The remaining checks cover typed reading
 * of the payload, where a missing key, another type or no payload at all answers null.
 */
#include "support/core/MessageBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ZMBus::Event;
using ZMBus::MessageBus;
using ZMBus::Topic;

// Records the order of deliveries in a shared log and can run an action while handling one.
struct Recorder : ZMBus::Subscriber {
    Recorder(std::string name, std::vector<std::string>& log) : Name(std::move(name)), Log(log) {}
    void OnEvent(const Event& e) override {
        Log.push_back(Name + ":" + std::to_string(static_cast<int>(e.Topic)));
        if (Action)
            Action(e);
    }
    std::string Name;
    // A reference, so several recorders write to one log and their relative order shows; the log
    // must outlive them.
    std::vector<std::string>& Log;
    std::function<void(const Event&)> Action;
};

Event eventOn(Topic topic) {
    return Event(topic, nullptr, std::nullopt);
}

TEST(MessageBus, NewBusHasAnEmptyListForEveryTopic) {
    MessageBus bus;
    for (int t = 0; t < ZMBus::TopicCount; ++t) {
        // The cast covers every topic because their numbers run from 0 to TopicCount - 1.
        EXPECT_EQ(bus.SubscriberCount(static_cast<Topic>(t)), 0u);
        bus.Publish(eventOn(static_cast<Topic>(t)));  // nobody to call, nothing to fail
    }
}

TEST(MessageBus, DeliversInSubscriptionOrderOnlyToTheTopic) {
    MessageBus bus;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    // b subscribes before a, though a was constructed first, so the expected log can only come
    // from subscription order. The 4 in it is the topic's number.
    bus.Subscribe(Topic::CURRENT_SCORE_UPDATED, &b);
    bus.Subscribe(Topic::CURRENT_SCORE_UPDATED, &a);
    bus.Subscribe(Topic::BEST_SCORE_UPDATED, &c);
    bus.Publish(eventOn(Topic::CURRENT_SCORE_UPDATED));
    EXPECT_EQ(log, (std::vector<std::string>{"b:4", "a:4"}));
}

TEST(MessageBus, DuplicateSubscriptionDeliversTwiceAndOneRemovalLeavesOne) {
    MessageBus bus;
    std::vector<std::string> log;
    Recorder a("a", log);
    bus.Subscribe(Topic::BEST_SCORE_UPDATED, &a);
    // The list keeps duplicates: this adds a second entry, so one event is delivered twice.
    // Removing takes out a single entry, and the next event brings the log from 2 to 3.
    bus.Subscribe(Topic::BEST_SCORE_UPDATED, &a);
    bus.Publish(eventOn(Topic::BEST_SCORE_UPDATED));
    EXPECT_EQ(log.size(), 2u);
    bus.UnSubscribe(Topic::BEST_SCORE_UPDATED, &a);
    bus.Publish(eventOn(Topic::BEST_SCORE_UPDATED));
    EXPECT_EQ(log.size(), 3u);
    bus.UnSubscribe(Topic::COIN_CHANGE, &a);  // not there: nothing happens
    EXPECT_EQ(bus.SubscriberCount(Topic::BEST_SCORE_UPDATED), 1u);
}

TEST(MessageBus, SubscriberAddedDuringDeliveryWaitsForTheNextEvent) {
    MessageBus bus;
    std::vector<std::string> log;
    Recorder first("first", log), late("late", log);
    first.Action = [&](const Event&) {
        // The count is 1 only during the first delivery, so the second event does not subscribe
        // the late recorder again.
        if (bus.SubscriberCount(Topic::CURRENT_SCORE_UPDATED) == 1)
            bus.Subscribe(Topic::CURRENT_SCORE_UPDATED, &late);
    };
    bus.Subscribe(Topic::CURRENT_SCORE_UPDATED, &first);
    bus.Publish(eventOn(Topic::CURRENT_SCORE_UPDATED));
    EXPECT_EQ(log, (std::vector<std::string>{"first:4"}));
    bus.Publish(eventOn(Topic::CURRENT_SCORE_UPDATED));
    EXPECT_EQ(log, (std::vector<std::string>{"first:4", "first:4", "late:4"}));
}

TEST(MessageBus, SubscriberRemovedDuringDeliveryIsNotCalledAndOthersStillAre) {
    MessageBus bus;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    // b stands after a in the list, so it is removed after delivery has begun but before its turn.
    // It must be skipped at once, unlike an addition, which waits for the next event, and c must
    // not lose its turn through the shift.
    a.Action = [&](const Event&) { bus.UnSubscribe(Topic::COIN_CHANGE, &b); };
    bus.Subscribe(Topic::COIN_CHANGE, &a);
    bus.Subscribe(Topic::COIN_CHANGE, &b);
    bus.Subscribe(Topic::COIN_CHANGE, &c);
    bus.Publish(eventOn(Topic::COIN_CHANGE));
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));
    EXPECT_EQ(bus.SubscriberCount(Topic::COIN_CHANGE), 2u);
}

TEST(MessageBus, PayloadReachesSubscribersWithItsTypes) {
    MessageBus bus;
    std::vector<std::string> log;
    Recorder r("r", log);
    const float* lifetime = nullptr;
    const int32_t* current = nullptr;
    const int32_t* wrongType = nullptr;
    // The values are checked inside the handler because the published event is a temporary that is
    // gone once the Publish statement ends.
    r.Action = [&](const Event& e) {
        lifetime = e.Get<float>(ZMBus::PayloadKeys::LifetimeScore);
        current = e.Get<int32_t>(ZMBus::PayloadKeys::CurrentScore);
        // The key exists but holds a float; reading it as an integer answers null rather than
        // converting.
        wrongType = e.Get<int32_t>(ZMBus::PayloadKeys::LifetimeScore);
        EXPECT_EQ(e.Get<int32_t>("missing"), nullptr);
        ASSERT_NE(lifetime, nullptr);
        EXPECT_FLOAT_EQ(*lifetime, 1234.5f);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(*current, 77);
        EXPECT_EQ(wrongType, nullptr);
    };
    bus.Subscribe(Topic::LIFETIME_SCORE_UPDATED, &r);
    bus.Publish(Event(Topic::LIFETIME_SCORE_UPDATED, nullptr,
                      Event::Payload{{"noti_lifetime_score", 1234.5f},
                                     {"noti_current_score", int32_t{77}},
                                     {"noti_best_score", int32_t{90}}}));
    // Shows that the handler ran; without a delivery none of the checks inside it would have been
    // made.
    EXPECT_EQ(log.size(), 1u);
}

TEST(MessageBus, EventWithoutPayloadAnswersNullForEveryKey) {
    Event e(Topic::BEST_SCORE_UPDATED, nullptr, std::nullopt);
    EXPECT_EQ(e.Get<int32_t>(ZMBus::PayloadKeys::BestScore), nullptr);
    EXPECT_EQ(e.Origin, nullptr);
}

}  // namespace
