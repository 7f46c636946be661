// The release services in the running game, booted headless: the service options, remote values
// served over HTTP reaching the ads configuration, the reminder schedule written on a trip to
// the background and cleared on return, and no service thread left once the game has quit.
#include "app/ServiceWiring.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/AppOptions.h"
#include "app/TestDriver.h"
#include "common/TempDir.h"
#include "platform/services/remoteconfig/LocalHttpServer.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/GameScenes.h"
#include "services/ads/AdManager.h"
#include "services/notifications/NotificationManager.h"

namespace {

using App::AppOptions;
using App::ParseArguments;

// Puts the program name in front, where argv[0] would be, so a test lists only its own arguments.
// An empty list becomes the name alone, which is how the defaults are read.
std::vector<std::string> commandLine(std::vector<std::string> args) {
    args.insert(args.begin(), "tolvanis");
    return args;
}

TEST(ServiceOptions, AreReadAndCheckedSafely) {
    auto out = ParseArguments(commandLine({"--remote-config", "https://example.org/values.json",
                                           "--ads", "nofill", "--notifications", "off"}));
    ASSERT_FALSE(out.ExitCode) << out.Output;
    EXPECT_EQ(out.Options.RemoteConfigUrl, "https://example.org/values.json");
    EXPECT_EQ(out.Options.Ads, AppOptions::AdsMode::NoFill);
    EXPECT_FALSE(out.Options.Notifications);
    const auto defaults = ParseArguments(commandLine({}));
    EXPECT_EQ(defaults.Options.Ads, AppOptions::AdsMode::Fill);
    EXPECT_TRUE(defaults.Options.Notifications);
    EXPECT_TRUE(defaults.Options.RemoteConfigUrl.empty());
    // Only addresses that are read from: no other scheme, no bare path.
    for (const char* bad : {"ftp://example.org/x", "/etc/passwd", "gopher://x", "file:/x"}) {
        auto rejected = ParseArguments(commandLine({"--remote-config", bad}));
        ASSERT_TRUE(rejected.ExitCode) << bad;
        EXPECT_EQ(*rejected.ExitCode, 2);
        EXPECT_NE(rejected.Output.find("--remote-config"), std::string::npos);
    }
    for (auto args :
         {commandLine({"--ads", "sometimes"}), commandLine({"--notifications", "maybe"})}) {
        auto rejected = ParseArguments(args);
        ASSERT_TRUE(rejected.ExitCode) << args[1];
        EXPECT_EQ(*rejected.ExitCode, 2);
    }
}

App::TestDriverOptions gameOptions() {
    App::TestDriverOptions o;
    o.StartScene = Scenes::StartScene;
    return o;
}

// Frames until `done`, letting real time pass for the service threads (bounded).
template <class Pred>
bool runUntil(App::TestDriver& game, Pred done,
              std::chrono::seconds limit = std::chrono::seconds(10)) {
    // The limit is measured on the real clock because the service threads run in real time,
    // however far the frames have moved the game's own clock.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        game.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more instead of returning true, so running out of time gives false unless the
    // condition was met during the last frame. The predicate is therefore called again after it
    // has held, and must give the same answer twice.
    return done();
}

TEST(GameServices, RemoteValuesServedOverHttpChangeTheAdUnitsAndPacing) {
    Testing::LocalHttpServer server({{"/values",
                                      {200, R"({"varnok_admob_banner_id":"remote-banner",)"
                                            R"("varnok_admob_interstitial_id":"remote-inter",)"
                                            R"("varnok_refresh_rate_inter":300})"}}});
    auto options = gameOptions();
    options.Ads = AppOptions::AdsMode::Fill;
    options.RemoteConfigUrl = server.Url("/values");
    App::TestDriver game(options);
    ASSERT_TRUE(game.Booted());
    ASSERT_TRUE(runUntil(game, [] {
        // Instance() is tested first because the wait may begin before the manager exists.
        return AdManager::Instance() && AdManager::Instance()->IsFetchedRemoteConfig();
    }));
    auto& prefs = Engine::Storage::Preferences();
    // The two ids arrive under separate keys and are stored as one JSON string. The text is
    // compared exactly, so key order and spacing count too.
    EXPECT_EQ(prefs.GetString("AdIds"),
              R"({"BannerId":"remote-banner","InterstitialId":"remote-inter"})");
    EXPECT_EQ(prefs.GetInt("varnok_refresh_rate_inter"), 300);
    EXPECT_EQ(prefs.GetString("JoinDate").size(), 8u);
    EXPECT_EQ(server.Requests(), 1);
    const auto kept =
        nlohmann::json::parse(Testing::ReadFile(game.DataDirectory() + "/remote_config.json"));
    EXPECT_EQ(kept["varnok_admob_banner_id"], "remote-banner");
}

// With exceptions turned off, a parse failure yields a discarded value, reported here as -1. That
// keeps unreadable text apart from 0, which means a valid file with an empty list.
int scheduled(const std::string& dataDir) {
    const auto doc =
        nlohmann::json::parse(Testing::ReadFile(dataDir + "/notifications.json"), nullptr, false);
    return doc.is_discarded() ? -1 : int(doc["notifications"].size());
}

TEST(GameServices, TheReminderWeekIsWrittenOnceInTheBackgroundAndClearedOnReturn) {
    App::TestDriver game(gameOptions());
    ASSERT_TRUE(game.Booted());
    ASSERT_TRUE(runUntil(game, [] { return Notification::NotificationManager::Instance; }));
    game.Pause();
    game.Frames(2);
    EXPECT_EQ(scheduled(game.DataDirectory()), 13);
    const std::string week = Testing::ReadFile(game.DataDirectory() + "/notifications.json");
    game.Focus(false);
    game.Frames(2);
    // Losing focus is a second sign of going to the background. Equal text shows that it neither
    // added entries nor changed those already written.
    EXPECT_EQ(Testing::ReadFile(game.DataDirectory() + "/notifications.json"), week);
    game.Resume();
    game.Focus(true);
    game.Frames(2);
    EXPECT_EQ(scheduled(game.DataDirectory()), 0);
}

// Linux lists each thread of the process as an entry in this folder. The comparison adds 1 for
// such an entry and 0 for "." and ".."; if the folder cannot be opened the result is 0.
size_t threadCount() {
    size_t n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            n += entry->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

// A download still waiting on a silent server, the ad network and the reminder poster: all end
// with the game.
TEST(GameServices, NoServiceThreadOutlivesTheGame) {
    Testing::LocalHttpServer server({{"/silent", {200, "", true}}});
    // Counted after the server is constructed, so that threads it is already running are in both
    // counts.
    const size_t before = threadCount();
    {
        auto options = gameOptions();
        options.Ads = AppOptions::AdsMode::Fill;
        options.Notifications = true;
        options.RemoteConfigUrl = server.Url("/silent");
        App::TestDriver game(options);
        ASSERT_TRUE(game.Booted());
        // Waits until the request has reached the server, so the download is still unanswered when
        // the block ends and the game is destroyed.
        ASSERT_TRUE(runUntil(game, [&] { return server.Requests() == 1; }));
        // At least three more threads must be running; without this check the final comparison
        // would also pass if no service had started one.
        EXPECT_GT(threadCount(), before + 2);
    }
    // Compared straight after the driver's destructor, with no waiting, so the threads must have
    // ended by the time it returns.
    EXPECT_EQ(threadCount(), before);
}

}  // namespace
