// Two boots of the whole game in one process: the second starts from nothing, as a new process
// would. The first plays a move and leaves a question open; nothing of it may show in the second.
#include <gtest/gtest.h>

#include <string>

#include "app/TestDriver.h"
#include "board/BlockHelper.h"
#include "common/TempDir.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameProfiles.h"
#include "platform/core/GameContext.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/TestFiles.h"
#include "play/Gameplay.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"
#include "services/analytics/TrackingManager.h"
#include "services/leaderboard/Leaderboard.h"
#include "services/remoteconfig/RemoteConfigManager.h"
#include "support/core/Constants.h"

namespace {

using ZZ::SceneManager;

App::TestDriverOptions rebootOptions(const std::string& dir, const std::string& log = {}) {
    App::TestDriverOptions o;
    o.StartScene = Constants::Scenes::Entrance;
    o.DataDir = dir;
    o.AnalyticsLog = log;
    return o;
}

// Runs until the play screen is current and no transition covers it.
bool runUntilPlayingAfterBoot(App::TestDriver& game) {
    for (int i = 0; i < 900; ++i) {
        if (SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay &&
            !SceneManager::ActiveShield() && game.World().FindObjectOfType<Gameplay>())
            return true;
        game.Frames(1);
    }
    return false;
}

Gameplay& playScreen(App::TestDriver& game) {
    return *game.World().FindObjectOfType<Gameplay>();
}

void pressKey(App::TestDriver& game, Engine::KeyCode key) {
    game.Runtime().GetInput().Key(key);
    game.Frames(1);
}

}  // namespace

TEST(Reboot, ASecondBootInOneProcessSeesNothingOfTheFirst) {
    const size_t processSlots = Engine::GameContext::Process().Size();
    Testing::TempDir first("tolvanis-reboot-a"), second("tolvanis-reboot-b");
    // The first player is past the tutorial, so the first start goes straight into a game.
    TestFiles::WriteFile(first.File("bad1e"),
                         ZUserData::EncryptionUtil::Encrypt(
                             R"({"BestScore":0,"TutorialPlayTimes":2,"NeedShowRating":false})"));
    {
        App::TestDriver game(rebootOptions(first.Path(), first.File("analytics.jsonl")));
        ASSERT_TRUE(game.Booted());
        ASSERT_TRUE(runUntilPlayingAfterBoot(game));
        game.Seconds(1.0);
        pressKey(game, Engine::KeyCode::Digit1);  // the first block, held where it first fits
        pressKey(game, Engine::KeyCode::Enter);   // dropped there
        game.Seconds(1.0);
        ASSERT_EQ(playScreen(game).BlockMoves(), 1);
        // The restart question stays open over the pause menu when the run ends.
        game.BackKey();
        game.Seconds(1.0);
        ASSERT_TRUE(game.TapObject("BtnRestart"));
        game.Seconds(1.0);
        ASSERT_EQ(SceneManager::Stack().size(), 2u);
        ASSERT_NE(SceneManager::Registered(Constants::Scenes::YesNo), nullptr);
        ASSERT_TRUE(Analytics::TrackingManager::IsLogOpen());
        ASSERT_TRUE(Profile::GameProfiles::ProfileService()->HasPlayTutorial());
        // Signed in to the games service, the remote configuration connected, a picker built.
        LeaderboardManager::Authenticate();
        game.Seconds(1.0);
        ASSERT_TRUE(Engine::Games::LocalGamesService::Instance().IsAuthenticated());
        ASSERT_TRUE(RemoteConfigManager::Instance().HasApp());
        ASSERT_GT(BlockHelper::PickerBuildCount(), 0);
    }
    // The run's state went with it: none of it was left in the process's own context.
    EXPECT_EQ(Engine::GameContext::Process().Size(), processSlots);

    App::TestDriver game(rebootOptions(second.Path()));
    ASSERT_TRUE(game.Booted());
    // Before the first frame: no data services yet (start-up makes them), no screens, no log.
    EXPECT_EQ(Profile::GameProfiles::ProfileService(), nullptr);
    EXPECT_EQ(Profile::GameProfiles::GameDataService(), nullptr);
    EXPECT_TRUE(SceneManager::Stack().empty());
    EXPECT_TRUE(SceneManager::RegisteredScenes().empty());
    EXPECT_EQ(SceneManager::CurrentSceneName(), "");
    EXPECT_FALSE(Analytics::TrackingManager::IsLogOpen());
    EXPECT_FALSE(Engine::Games::LocalGamesService::Instance().IsAuthenticated());
    EXPECT_FALSE(RemoteConfigManager::Instance().HasApp());
    EXPECT_EQ(BlockHelper::PickerBuildCount(), 0);

    ASSERT_TRUE(runUntilPlayingAfterBoot(game));
    ASSERT_EQ(SceneManager::Stack().size(), 1u);
    EXPECT_EQ(SceneManager::Stack()[0]->SceneName(), Constants::Scenes::Gameplay);
    EXPECT_EQ(SceneManager::Registered(Constants::Scenes::YesNo), nullptr);
    // A new player on the second folder: the tutorial, no restored move.
    ASSERT_NE(Profile::GameProfiles::ProfileService(), nullptr);
    EXPECT_FALSE(Profile::GameProfiles::ProfileService()->HasPlayTutorial());
    EXPECT_EQ(playScreen(game).BlockMoves(), 0);
}
