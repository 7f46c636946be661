// The ads manager on a world the test steps, a network it drives (events from other threads)
// and the desktop remote configuration reading a file the test writes.
#include "services/ads/AdManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/objects/World.h"
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"
#include "platform/storage/FilePreferenceStore.h"
#include "services/ads/FakeAdNetwork.h"
#include "services/remoteconfig/RemoteConfigManager.h"

namespace {

using Engine::Ads::AdPosition;
using Testing::FakeAdNetwork;

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Services::MainThreadQueue::Instance().Clear();
        _network = FakeAdNetwork();
        Engine::Storage::SetPreferences(std::make_unique<Engine::MemoryPreferenceStore>());
        screen(1080, 1920);
        AdManager::SetNetwork(&_network);
        AdManager::useTestId = false;
    }
    void TearDown() override {
        _world.Clear();
        AdManager::SetNetwork(nullptr);
        RemoteConfigManager::ResetForTests();
        _config.reset();
        Engine::Application::SetReachabilityOverride(nullptr);
        Engine::Storage::SetPreferences(nullptr);
    }
    void screen(int width, int height, float dpi = 420) {
        Engine::Display::Set({float(width), float(height)}, dpi,
                             Engine::Rect(0, 0, float(width), float(height)));
    }
    // The remote values the fetch finds (none: no server).
    void serve(const std::string& json) {
        Engine::RemoteConfig::DesktopRemoteConfigSettings settings;
        if (!json.empty()) {
            Testing::WriteFile(_dir.File("remote.json"), json);
            settings.Url = "file://" + _dir.File("remote.json");
        }
        _config = std::make_unique<Engine::RemoteConfig::DesktopRemoteConfig>(settings);
        RemoteConfigManager::SetService(_config.get());
    }
    AdManager& create() {
        if (!_config)
            serve("");
        return _world.CreateObject("AdManager").AddComponent<AdManager>();
    }
    // Frames of game time, each draining what the other threads handed to the main thread.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            Engine::Services::MainThreadQueue::Instance().Drain();
            _world.Step(1.0 / 60);
        }
    }
    // Starts the manager and runs until the remote values were applied and the banner created
    // (the fetch runs on a thread of its own, so real time is allowed to pass too).
    AdManager& start() {
        AdManager& ads = create();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((!ads.IsFetchedRemoteConfig() || _network.Banners.empty()) &&
               std::chrono::steady_clock::now() < end) {
            run(0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(ads.IsFetchedRemoteConfig());
        return ads;
    }
    Engine::PreferenceStore& prefs() { return Engine::Storage::Preferences(); }

    Testing::TempDir _dir;
    Engine::World _world;
    FakeAdNetwork _network;
    std::unique_ptr<Engine::RemoteConfig::DesktopRemoteConfig> _config;
};

struct ScreenCase {
    int Width, Height, AdaptiveHeight;
    int Padding;
    AdPosition Position;
    int Y;
};

// The padding default follows the screen's shape; tall screens place the banner by position
// above the padding, others anchor it at the bottom; an adaptive height of 10 or less falls back
// to a sixth-and-a-bit of the width in density-independent pixels.
TEST_F(AdManagerTest, BannerPlacementAndPaddingDefaultFollowTheScreen) {
    const ScreenCase cases[] = {
        {1080, 2160, 61, 25, AdPosition::Custom, 822 - 25 - 61},
        {1080, 2400, 61, 25, AdPosition::Custom, 914 - 25 - 61},
        {1080, 2160, 0, 25, AdPosition::Custom, 822 - 25 - 64},
        {1080, 1920, 61, 0, AdPosition::Bottom, 0},
        {1080, 1920, 10, 0, AdPosition::Bottom, 0},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Height) + " high, adaptive " +
                     std::to_string(c.AdaptiveHeight));
        TearDown();
        SetUp();
        screen(c.Width, c.Height);
        _network.AdaptiveHeight = c.AdaptiveHeight;
        start();
        EXPECT_EQ(prefs().GetInt("varnok_padding_banner_y_value", -1), c.Padding);
        ASSERT_EQ(_network.Banners.size(), 1u);
        const auto& banner = *_network.Banners[0];
        EXPECT_EQ(banner.Position, c.Position);
        if (c.Position == AdPosition::Custom) {
            EXPECT_EQ(banner.X, 0);
            EXPECT_EQ(banner.Y, c.Y);
        }
        EXPECT_EQ(banner.UnitId, AdConstants::DefaultBannerId);
        EXPECT_EQ(banner.Loads, 1);
        EXPECT_FALSE(banner.Shown);  // a second after it was created
        run(1.05);
        EXPECT_TRUE(banner.Shown);
    }
}

TEST_F(AdManagerTest, BannerHeightFallbackOnAPhoneWidthIs64) {
    screen(1080, 2160);
    _network.AdaptiveHeight = 8;
    Engine::PreferenceStore& p = prefs();
    p.SetInt("varnok_padding_banner_y_value", 0);
    start();
    // Safe height 2160 / 2.625 = 822 dp; the padding default 25 has been stored by now.
    EXPECT_EQ(_network.Banners.at(0)->Y, 822 - 25 - 64);
}

struct IdsCase {
    const char* Remote;
    const char* StoredAfter;
};

// "AdIds" is rewritten only when a remote identifier is non-empty; an empty one leaves the stored
// identifier as it was.
TEST_F(AdManagerTest, EmptyRemoteIdentifiersLeaveTheStoredOnesAlone) {
    const std::string stored = R"({"BannerId":"stored-b","InterstitialId":"stored-i"})";
    const IdsCase cases[] = {
        {R"({"varnok_admob_banner_id":"","varnok_admob_interstitial_id":""})", stored.c_str()},
        {R"({"varnok_admob_banner_id":"","varnok_admob_interstitial_id":"remote-i"})",
         R"({"BannerId":"stored-b","InterstitialId":"remote-i"})"},
        {R"({"varnok_admob_banner_id":"stored-b","varnok_admob_interstitial_id":""})",
         stored.c_str()},
    };
    for (const IdsCase& c : cases) {
        SCOPED_TRACE(c.Remote);
        TearDown();
        SetUp();
        prefs().SetString("AdIds", stored);
        serve(c.Remote);
        AdManager& ads = start();
        EXPECT_EQ(prefs().GetString("AdIds"), c.StoredAfter);
        EXPECT_EQ(ads.ConfigData().ToJsonString(), c.StoredAfter);
    }
}

TEST_F(AdManagerTest, UnreadableStoredIdentifiersFallBackToTheGamesOwn) {
    prefs().SetString("AdIds", "{not json");
    Engine::LogCapture log;
    AdManager& ads = create();
    EXPECT_EQ(ads.ConfigData().BannerId, AdConstants::DefaultBannerId);
    EXPECT_EQ(ads.ConfigData().InterstitialId, AdConstants::DefaultInterstitialId);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "stored ad units"));
}

struct RetryCase {
    int RemoteRate;
    bool Online;
    double Delay;
};

// A failed load waits the remote refresh rate, at least 120 s, twice that offline.
TEST_F(AdManagerTest, FailedLoadIsRetriedAfterTheRefreshRateWithAFloor) {
    const RetryCase cases[] = {
        {30, true, 120}, {30, false, 240}, {300, true, 300}, {300, false, 600}};
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.RemoteRate) + (c.Online ? " online" : " offline"));
        TearDown();
        SetUp();
        const auto reach = c.Online ? Engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                    : Engine::NetworkReachability::NotReachable;
        Engine::Application::SetReachabilityOverride(&reach);
        serve(R"({"varnok_refresh_rate_inter":)" + std::to_string(c.RemoteRate) + "}");
        AdManager& ads = start();
        EXPECT_EQ(prefs().GetInt("varnok_refresh_rate_inter"), c.RemoteRate);
        ASSERT_EQ(_network.Interstitials.size(), 1u);
        _network.LastInterstitial().FinishLoad(false);
        EXPECT_FALSE(ads.IsInterstitialLoading());
        run(c.Delay - 0.5);
        EXPECT_EQ(_network.Interstitials.size(), 1u);
        run(1.0);
        EXPECT_EQ(_network.Interstitials.size(), 2u);
        EXPECT_TRUE(ads.IsInterstitialLoading());
    }
}

// A second show request before the first advert has closed replaces the first callback: only
// the second runs, once; the next advert starts loading after the close.
TEST_F(AdManagerTest, OnlyTheLatestCloseCallbackRunsAndRunsOnce) {
    AdManager& ads = start();
    _network.LastInterstitial().FinishLoad(true);
    int first = 0, second = 0;
    ads.ShowInterstitial([&] { ++first; });
    ads.ShowInterstitial([&] { ++second; });
    EXPECT_TRUE(ads.IsInterstitialShowing());
    _network.Interstitials.front()->Close();
    run(0.1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(ads.IsInterstitialShowing());
    EXPECT_EQ(_network.Interstitials.size(), 2u);
    _network.LastInterstitial().Close();  // a stray second closed event
    run(0.1);
    EXPECT_EQ(second, 1);
}

TEST_F(AdManagerTest, ShowWithoutALoadedAdvertCallsBackAtOnceAndLoads) {
    AdManager& ads = start();
    Engine::LogCapture log;
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.Contains("can not show, now force load interstitial"));
    EXPECT_EQ(_network.Interstitials.size(), 1u);  // the first load is still running
    _network.LastInterstitial().FinishLoad(false);
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(_network.Interstitials.size(), 2u);
}

// The player left the advert with the home button and the network lost its closed event: the
// caller is released 1 s after the game has focus again, without a new load.
TEST_F(AdManagerTest, LostClosedEventIsReleasedOneSecondAfterFocusReturns) {
    AdManager& ads = start();
    _network.LastInterstitial().FinishLoad(true);
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    _world.SendApplicationFocus(false);
    run(5);
    _world.SendApplicationFocus(true);
    _world.SendApplicationFocus(true);  // a second notice starts no second check
    run(0.9);
    EXPECT_EQ(closed, 0);
    run(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.IsInterstitialShowing());
    EXPECT_EQ(_network.Interstitials.size(), 1u);
}

// Public events reach their listeners on the main thread, in the next frame's update.
TEST_F(AdManagerTest, NetworkEventsReachListenersOnTheMainThread) {
    AdManager& ads = start();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> heardOn;
    const auto token = AdManager::OnInterstitialLoadedEvent.Add(
        [&](const std::string&) { heardOn.push_back(std::this_thread::get_id()); });
    _network.LastInterstitial().FinishLoad(true);
    EXPECT_TRUE(heardOn.empty());
    EXPECT_FALSE(ads.IsInterstitialLoading());  // cleared on the network's thread
    run(1.0 / 60);
    AdManager::OnInterstitialLoadedEvent.Remove(token);
    ASSERT_EQ(heardOn.size(), 1u);
    EXPECT_EQ(heardOn[0], mainThread);
}

TEST_F(AdManagerTest, ASecondManagerRemovesItselfAndTestIdsReplaceTheConfiguredOnes) {
    AdManager::useTestId = true;
    AdManager& first = start();
    AdManager& second = create();
    EXPECT_TRUE(second.IsDestroying());
    run(0.1);
    EXPECT_EQ(AdManager::Instance(), &first);
    EXPECT_EQ(_world.FindObjectsOfType<AdManager>().size(), 1u);
    EXPECT_EQ(_network.Initializes, 1);
    EXPECT_EQ(_network.Banners.at(0)->UnitId, AdManager::TestBannerId);
    EXPECT_EQ(_network.LastInterstitial().UnitId, AdManager::TestInterstitialId);
}

}  // namespace
