// A confirmed restart from the pause menu asks for an interstitial first: the next game waits
// until the advert has closed, and starts at once when none is loaded. The ads manager runs on
// the play screen's world with a network the test drives (its events come from other threads).
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "PopupDriving.h"
#include "platform/services/common/MainThreadQueue.h"
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"
#include "screens/popups/PausePopupMono.h"
#include "screens/popups/YesNoPopup.h"
#include "services/ads/AdManager.h"
#include "services/ads/FakeAdNetwork.h"
#include "services/remoteconfig/RemoteConfigManager.h"
#include "support/core/Constants.h"

using namespace PlayTest;

namespace {

Scenes::Popups::YesNoPopup* question() {
    return dynamic_cast<Scenes::Popups::YesNoPopup*>(
        ZZ::SceneManager::Registered(Constants::Scenes::YesNo));
}

// Seconds of game time, handing the network's main-thread work over each frame.
void run(Harness& game, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
        Engine::Services::MainThreadQueue::Instance().Drain();
        game.Seconds(0.1);
    }
}

void confirmRestart(Harness& game) {
    game.DragTo(0, 0, 0);
    game.Seconds(1.0);
    BackKey(game);
    game.Seconds(0.9);
    Tap(game, game.Play()._pausePopupMono->BtnRestart);
    game.Seconds(0.45);
    Tap(game, question()->YesBtn);
}

struct AdsOnTheWorld {
    explicit AdsOnTheWorld(Harness& game) {
        // The run's own manager (on the program's ad network) gives way to one on the fake.
        if (AdManager* running = AdManager::Instance()) {
            game.World().Destroy(running->GetGameObject());
            game.Frames(1);
        }
        Engine::Services::MainThreadQueue::Instance().Clear();
        RemoteConfigManager::SetService(&Config);
        AdManager::SetNetwork(&Network);
        Manager = &game.World().CreateObject("AdManager").AddComponent<AdManager>();
        run(game, 1.0);  // defaults, the (absent) remote values, the banner and the first load
    }
    ~AdsOnTheWorld() {
        AdManager::SetNetwork(nullptr);
        RemoteConfigManager::ResetForTests();
    }
    Engine::RemoteConfig::DesktopRemoteConfig Config{{}};  // no server: the defaults
    Testing::FakeAdNetwork Network;
    AdManager* Manager = nullptr;
};

TEST(RestartInterstitial, NextGameWaitsForTheAdvertToClose) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    AdsOnTheWorld ads(game);
    ASSERT_EQ(ads.Network.Interstitials.size(), 1u);
    ads.Network.LastInterstitial().FinishLoad(true);
    confirmRestart(game);
    EXPECT_EQ(ads.Network.LastInterstitial().Shows, 1);
    run(game, 3.0);
    EXPECT_EQ(game.Play().BlockMoves(), 1);  // the old game is still there under the advert
    ads.Network.LastInterstitial().Close();
    run(game, 2.0);
    EXPECT_EQ(game.Play().BlockMoves(), 0);
    EXPECT_FALSE(game.Play()._isPause);
    EXPECT_EQ(ads.Network.Interstitials.size(), 2u);  // the next advert is loading
}

TEST(RestartInterstitial, WithoutALoadedAdvertTheNextGameStartsAtOnce) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    AdsOnTheWorld ads(game);
    confirmRestart(game);
    run(game, 2.0);
    EXPECT_EQ(game.Play().BlockMoves(), 0);
    EXPECT_EQ(ads.Network.LastInterstitial().Shows, 0);
}

}  // namespace
