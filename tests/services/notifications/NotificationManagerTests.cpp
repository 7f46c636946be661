// The notification manager on a recording device and a clock the test sets: the week it
// schedules, the Friday scores, once per trip to the background, and the scores from the bus.
#include "services/notifications/NotificationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "common/TempDir.h"
#include "persistence/GameProfiles.h"
#include "persistence/RoutineExtensions.h"
#include "persistence/TestHost.h"
#include "platform/core/DateTime.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/objects/World.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "services/notifications/NotificationTexts.h"

namespace {

using namespace Notification;
using std::chrono::system_clock;

struct Recorded {
    std::string Message;
    std::tm Local;
    CalendarUnit Repeat;
};

class RecordingDevice : public ILocalNotification {
public:
    std::vector<uint8_t> GetDeviceToken() override { return {}; }
    bool HaveNotificationPermission() override { return true; }
    void RequestNotificationPermission() override {}
    void CancelAllNotifications() override {}
    void ClearNotifications() override { ++Clears; }
    void SetChannelConfig(const std::string& id, const std::string&, const std::string&) override {
        Channel = id;
    }
    void SetNotification(const std::string& message, system_clock::time_point when,
                         CalendarUnit repeat) override {
        const std::time_t t = system_clock::to_time_t(when);
        std::tm local{};
        localtime_r(&t, &local);
        All.push_back({message, local, repeat});
    }
    void SetNotification(const std::string&, int, int, int, int, CalendarUnit) override {}

    std::string Channel;
    int Clears = 0;
    std::vector<Recorded> All;
};

// Local time on a given day of December 2026 (the 29th is a Tuesday).
system_clock::time_point december(int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&t));
}

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Storage::SetDataDirectory(_dir.Path());
        Engine::Storage::SetPreferences(std::make_unique<Engine::MemoryPreferenceStore>());
        auto init = ZUserData::RoutineExtensions<>::StartRoutine(
            _host.Scheduler, this, Profile::GameProfiles::Init(_host));
        _host.Advance(0.1);
        ASSERT_TRUE(init->IsDone());
        NotificationManager::SetDeviceFactory([this] {
            auto device = std::make_unique<RecordingDevice>();
            _device = device.get();
            return device;
        });
        _manager = &_world.CreateObject("NotificationManager").AddComponent<NotificationManager>();
    }
    void TearDown() override {
        _world.Clear();
        NotificationManager::SetDeviceFactory(nullptr);
        Profile::GameProfiles::Reset();
        Engine::Storage::SetPreferences(nullptr);
    }
    // The recorded notifications with text from `texts`, as (days after the 29th, hour, minute).
    template <size_t N>
    std::vector<std::array<int, 3>> when(const std::array<const char*, N>& texts) const {
        std::vector<std::array<int, 3>> found;
        for (const Recorded& r : _device->All)
            if (std::find(texts.begin(), texts.end(), r.Message) != texts.end())
                found.push_back(
                    {r.Local.tm_year == 126 ? r.Local.tm_mday - 29 : r.Local.tm_mday + 2,
                     r.Local.tm_hour, r.Local.tm_min});
        return found;
    }

    // Tuesday 29 December 2026, 10:00 local time, for every test.
    Engine::PinnedClock _clock{Engine::DateTime::FromSystemClock(december(29, 10, 0))};
    Testing::TempDir _dir;
    TestHost _host;
    Engine::World _world;
    RecordingDevice* _device = nullptr;
    NotificationManager* _manager = nullptr;
};

using Times = std::vector<std::array<int, 3>>;

// On a Tuesday at 10:00: Monday's reminder six days on, the weekday mornings today (already past:
// handed over as it is), tomorrow and the day after, the nights every day from today.
TEST_F(NotificationManagerTest, ATuesdaySchedulesTheWeekFromToday) {
    EXPECT_EQ(_device->Channel, "Tolvanis");
    _manager->ScheduleNotification();
    ASSERT_EQ(_device->All.size(), 13u);
    EXPECT_EQ(when(Texts::MondayMorningNotificationMessages), (Times{{6, 8, 30}}));
    EXPECT_EQ(when(Texts::WeekdayMorningNotificationMessages),
              (Times{{0, 8, 30}, {1, 8, 30}, {2, 8, 30}}));
    EXPECT_EQ(when(Texts::FridayMorningNotificationMessages), (Times{{3, 8, 30}}));
    EXPECT_EQ(when(Texts::AllNightNotificationMessages), (Times{{6, 20, 30},
                                                                {0, 20, 30},
                                                                {1, 20, 30},
                                                                {2, 20, 30},
                                                                {3, 20, 30},
                                                                {4, 20, 30},
                                                                {5, 20, 30}}));
    // The Friday afternoon one, fifth in order (after Monday, three weekdays and Friday morning).
    EXPECT_EQ(_device->All[5].Local.tm_mday, 1);
    EXPECT_EQ(_device->All[5].Local.tm_hour, 16);
    for (const Recorded& r : _device->All)
        EXPECT_EQ(r.Repeat, CalendarUnit::Weekly);
    EXPECT_EQ(NotificationManager::OffsetsFromToday(2, std::array{1, 2, 3, 4, 5, 6, 0}),
              (std::vector<int>{6, 0, 1, 2, 3, 4, 5}));
}

TEST_F(NotificationManagerTest, FridayAfternoonQuotesTheStoredScores) {
    const std::string expected =
        "Let's see how great you are! Weekly report:\n\xF0\x9F\x8F\x86Highest score: "
        "1250\xF0\x9F\x8F\x85\x43urrent score: 300";
    EXPECT_EQ(
        NotificationManager::FormatScores(Texts::FridayAfternoonNotificationMessages[0], 1250, 300),
        expected);
    Engine::Storage::Preferences().SetInt("noti_best_score", 1250);
    Engine::Storage::Preferences().SetInt("noti_current_score", 300);
    _manager->ScheduleNotification();
    const std::string friday = _device->All.at(5).Message;
    std::vector<std::string> formatted;
    for (const char* format : Texts::FridayAfternoonNotificationMessages)
        formatted.push_back(NotificationManager::FormatScores(format, 1250, 300));
    EXPECT_NE(std::find(formatted.begin(), formatted.end(), friday), formatted.end()) << friday;
    EXPECT_EQ(friday.find('{'), std::string::npos);
}

// Pausing and then losing focus is one trip to the background: the week is scheduled once.
// Coming back clears it; the next trip schedules it again; quitting in the foreground too.
TEST_F(NotificationManagerTest, OneTripToTheBackgroundSchedulesTheWeekOnce) {
    _world.SendApplicationPause(true);
    _world.SendApplicationFocus(false);
    EXPECT_EQ(_device->All.size(), 13u);
    EXPECT_TRUE(_manager->AlreadyScheduled());
    const int clears = _device->Clears;
    _world.SendApplicationPause(false);
    _world.SendApplicationFocus(true);
    EXPECT_GT(_device->Clears, clears);
    EXPECT_FALSE(_manager->AlreadyScheduled());
    _world.SendApplicationPause(true);
    EXPECT_EQ(_device->All.size(), 26u);
    _world.SendApplicationQuit();  // already scheduled on this trip
    EXPECT_EQ(_device->All.size(), 26u);
    _world.SendApplicationFocus(true);
    _world.SendApplicationQuit();
    EXPECT_EQ(_device->All.size(), 39u);
}

struct BusCase {
    ZMBus::Topic Topic;
    std::optional<ZMBus::Event::Payload> Payload;
    int32_t Current, Best;
    float Lifetime;
};

// Scores are stored only from an event that carries them; one without payload or without the
// key changes nothing.
TEST_F(NotificationManagerTest, BusEventsStoreOnlyTheScoresTheyCarry) {
    using P = ZMBus::Event::Payload;
    const BusCase cases[] = {
        {ZMBus::Topic::CURRENT_SCORE_UPDATED, std::nullopt, 7, 9, 0},
        {ZMBus::Topic::CURRENT_SCORE_UPDATED, P{{"other", int32_t(1)}}, 7, 9, 0},
        {ZMBus::Topic::CURRENT_SCORE_UPDATED, P{{"noti_current_score", int32_t(40)}}, 40, 9, 0},
        {ZMBus::Topic::BEST_SCORE_UPDATED, std::nullopt, 7, 9, 0},
        {ZMBus::Topic::BEST_SCORE_UPDATED, P{{"noti_best_score", int32_t(50)}}, 7, 50, 0},
        {ZMBus::Topic::LIFETIME_SCORE_UPDATED, std::nullopt, 7, 9, 0},
        {ZMBus::Topic::LIFETIME_SCORE_UPDATED,
         P{{"noti_lifetime_score", 123.0f},
           {"noti_current_score", int32_t(3)},
           {"noti_best_score", int32_t(60)}},
         3, 60, 123.0f},
        {ZMBus::Topic::COIN_CHANGE, P{{"noti_current_score", int32_t(99)}}, 7, 9, 0},
    };
    Engine::PreferenceStore& prefs = Engine::Storage::Preferences();
    for (const BusCase& c : cases) {
        prefs.SetInt("noti_current_score", 7);
        prefs.SetInt("noti_best_score", 9);
        prefs.SetFloat("noti_lifetime_score", 0);
        Profile::GameProfiles::MessageBus()->Publish(ZMBus::Event(c.Topic, nullptr, c.Payload));
        EXPECT_EQ(prefs.GetInt("noti_current_score"), c.Current);
        EXPECT_EQ(prefs.GetInt("noti_best_score"), c.Best);
        EXPECT_FLOAT_EQ(prefs.GetFloat("noti_lifetime_score"), c.Lifetime);
    }
}

TEST_F(NotificationManagerTest, SoftPermissionOperations) {
    EXPECT_TRUE(_manager->HavePermission());
    EXPECT_FALSE(_manager->ShouldShowInGameNotificationPopup(100000));
    _manager->UserAprprovedInGamePermission();
    EXPECT_EQ(Engine::Storage::Preferences().GetInt("did_user_approve_notification"), 1);
    _manager->InGameNotificationPopupShowed();
    // 29 December 2026 is day 739978 counted from 1 January of year 1.
    EXPECT_EQ(Engine::Storage::Preferences().GetInt("last_time_ask_noti_permission"), 739978);
}

}  // namespace
