// The remote configuration manager: the first-run date, the dependency check and the listeners
// told once the fetch has finished.
#include "services/remoteconfig/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"
#include "platform/storage/FilePreferenceStore.h"

namespace {

using namespace std::chrono;

// The preferences, the service and the listener list are all reached through static calls, so what
// one test leaves there would still be there for the next. Each test therefore starts with empty
// preferences in memory and one listener, and takes both out again at the end.
class RemoteConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Storage::SetPreferences(std::make_unique<Engine::MemoryPreferenceStore>());
        _token = RemoteConfigManager::OnFetchedRemoteConfig.Add(
            [this](bool success) { _heard.push_back(success); });
    }
    void TearDown() override {
        // The listener captures the fixture, so it has to leave the static list before the fixture
        // is destroyed.
        RemoteConfigManager::OnFetchedRemoteConfig.Remove(_token);
        RemoteConfigManager::ResetForTests();
        Engine::Storage::SetPreferences(nullptr);
    }
    // Holds one entry for each call of the listener, so comparing the whole vector checks the
    // number of calls as well as their values.
    std::vector<bool> _heard;
    Util::AtomicMulticast<bool>::Token _token = 0;
};

// The first run writes the local date and the Unix time; a later run leaves both as they were.
TEST_F(RemoteConfigManagerTest, JoinDateIsWrittenOnce) {
    Engine::MemoryPreferenceStore prefs;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;  // March
    local.tm_mday = 7;
    local.tm_hour = 12;
    // With -1, mktime works out whether daylight saving applies on that day, so the time is noon
    // local time in whichever zone the test runs.
    local.tm_isdst = -1;
    const auto first = system_clock::from_time_t(std::mktime(&local));
    RemoteConfigManager::UpdateUserProperties(prefs, first);
    EXPECT_EQ(prefs.GetString("JoinDate"), "20260307");
    const std::string seconds = std::to_string(system_clock::to_time_t(first));
    EXPECT_EQ(prefs.GetString("JoinDateTimeSeconds"), seconds);
    EXPECT_EQ(prefs.FlushCount(), 1);

    // Forty days after 7 March is 16 April, so a second write would show as 20260416. The flush
    // count staying at 1 shows that the later run saves nothing either.
    RemoteConfigManager::UpdateUserProperties(prefs, first + hours(24 * 40));
    EXPECT_EQ(prefs.GetString("JoinDate"), "20260307");
    EXPECT_EQ(prefs.GetString("JoinDateTimeSeconds"), seconds);
    EXPECT_EQ(prefs.FlushCount(), 1);
}

TEST_F(RemoteConfigManagerTest, AvailableServiceRecordsTheDateFetchesAndTellsListeners) {
    Engine::RemoteConfig::DesktopRemoteConfig service({});
    RemoteConfigManager::SetService(&service);
    RemoteConfigManager::Instance().CheckAndInit();
    EXPECT_TRUE(RemoteConfigManager::Instance().HasApp());
    EXPECT_EQ(_heard, std::vector<bool>{true});
    EXPECT_EQ(Engine::Storage::Preferences().GetString("JoinDate").size(), 8u);
}

TEST_F(RemoteConfigManagerTest, MissingServiceLogsOneErrorAndNeverCallsListeners) {
    Engine::LogCapture log;
    // No service is set here, so the dependency check fails and the join date stays unwritten.
    RemoteConfigManager::Instance().CheckAndInit();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    EXPECT_TRUE(_heard.empty());
    EXPECT_FALSE(RemoteConfigManager::Instance().HasApp());
    EXPECT_TRUE(Engine::Storage::Preferences().GetString("JoinDate").empty());
}

}  // namespace
