// The desktop notifier: the schedule file, delivery of due reminders only while in the
// background, the weekly repeat, and a desktop without a notification service.
#include "platform/services/notifications/DesktopNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/TempDir.h"
#include "platform/core/Log.h"

namespace {

using Engine::Notifications::DesktopNotifier;
using namespace std::chrono;

const auto week = hours(168);
const system_clock::time_point start = system_clock::from_time_t(1'800'000'000);

// Records what reached "the desktop" (called on the notifier's posting thread).
struct Desktop {
    std::mutex Lock;
    std::vector<std::string> Bodies;
    std::atomic<int> Calls{0};
    bool Answer = true;
    DesktopNotifier::Poster Poster() {
        return [this](const std::string& app, const std::string&, const std::string& body) {
            std::lock_guard<std::mutex> guard(Lock);
            Bodies.push_back(app + ": " + body);
            ++Calls;
            return Answer;
        };
    }
    bool WaitFor(int calls) {
        for (int i = 0; i < 400 && Calls < calls; ++i)
            std::this_thread::sleep_for(milliseconds(5));
        return Calls >= calls;
    }
};

TEST(DesktopNotifier, KeepsTheScheduleInAReadableFile) {
    Testing::TempDir dir;
    DesktopNotifier notifier(dir.File("notifications.json"), false);
    notifier.SetChannel("Tolvanis", "Tolvanis");
    notifier.Add({"first \u00A0reminder", start + hours(1), week});
    notifier.Add({"second", start + hours(2), week});
    notifier.Poll(start);
    const auto doc = nlohmann::json::parse(Testing::ReadFile(dir.File("notifications.json")));
    EXPECT_EQ(doc["channel"], "Tolvanis");
    ASSERT_EQ(doc["notifications"].size(), 2u);
    EXPECT_EQ(doc["notifications"][0]["message"], "first \u00A0reminder");
    EXPECT_EQ(doc["notifications"][0]["unix_time"], 1'800'003'600);
    EXPECT_EQ(doc["notifications"][1]["repeat_seconds"], 604800);
    notifier.Clear();
    notifier.Shutdown();
    EXPECT_TRUE(
        nlohmann::json::parse(Testing::ReadFile(dir.File("notifications.json")))["notifications"]
            .empty());
}

// Due reminders wait while the game is in front; in the background they are posted once each
// and move on a week.
TEST(DesktopNotifier, PostsDueRemindersOnlyInTheBackgroundAndRepeatsThemWeekly) {
    Testing::TempDir dir;
    Desktop desktop;
    DesktopNotifier notifier(dir.File("n.json"), true, desktop.Poster());
    notifier.SetChannel("Tolvanis", "Tolvanis");
    notifier.Add({"due", start, week});
    notifier.Add({"later", start + hours(5), week});
    notifier.Poll(start + minutes(1));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(desktop.Calls, 0);
    notifier.SetBackground(true);
    notifier.Poll(start + minutes(1));
    notifier.Poll(start + minutes(2));
    ASSERT_TRUE(desktop.WaitFor(1));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(desktop.Calls, 1);
    EXPECT_EQ(notifier.Entries()[0].When, start + week);
    notifier.Poll(start + week + minutes(1));
    ASSERT_TRUE(desktop.WaitFor(3));
    notifier.Shutdown();
    std::lock_guard<std::mutex> guard(desktop.Lock);
    // Within one poll, in schedule order: the week-on "due" and "later" came due together.
    EXPECT_EQ(desktop.Bodies,
              (std::vector<std::string>{"Tolvanis: due", "Tolvanis: due", "Tolvanis: later"}));
}

// A weekly time already past when it was scheduled (this morning's reminder handed over in the
// afternoon) waits for next week instead of popping up at once.
TEST(DesktopNotifier, ATimeAlreadyPastWhenScheduledWaitsForItsNextRepeat) {
    Testing::TempDir dir;
    Desktop desktop;
    DesktopNotifier notifier(dir.File("n.json"), true, desktop.Poster());
    notifier.SetChannel("Tolvanis", "Tolvanis");
    notifier.SetBackground(true);
    notifier.Add({"this morning", start - hours(6), week, start});
    notifier.Add({"tonight", start + hours(6), week, start});
    notifier.Poll(start + minutes(1));
    EXPECT_EQ(notifier.Entries()[0].When, start - hours(6) + week);
    notifier.Poll(start + hours(7));
    ASSERT_TRUE(desktop.WaitFor(1));
    notifier.Shutdown();
    EXPECT_EQ(desktop.Bodies, std::vector<std::string>{"Tolvanis: tonight"});
}

TEST(DesktopNotifier, WithoutANotificationServiceLogsOnceAndKeepsTheSchedule) {
    Testing::TempDir dir;
    Desktop desktop;
    desktop.Answer = false;
    Engine::LogCapture log;
    DesktopNotifier notifier(dir.File("n.json"), true, desktop.Poster());
    notifier.SetBackground(true);
    notifier.Add({"a", start, week});
    notifier.Add({"b", start, week});
    notifier.Poll(start);
    ASSERT_TRUE(desktop.WaitFor(2));
    notifier.Shutdown();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_EQ(notifier.Entries().size(), 2u);
}

TEST(DesktopNotifier, DeliveryOffPostsNothing) {
    Testing::TempDir dir;
    Desktop desktop;
    DesktopNotifier notifier(dir.File("n.json"), false, desktop.Poster());
    notifier.SetBackground(true);
    notifier.Add({"a", start, week});
    notifier.Poll(start + hours(1));
    notifier.Shutdown();
    EXPECT_EQ(desktop.Calls, 0);
    EXPECT_EQ(notifier.Entries()[0].When, start);
}

}  // namespace
