// The game over popup inside the running play screen: scores, the panel after a second with its
// sound, the completed-game count, the lifetime score on the message bus, the review hold and
// replay.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "persistence/GameProfiles.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/popups/GameoverPopup.h"
#include "support/core/MessageBus.h"
#include "support/core/PreferenceKeys.h"

using PlayTest::Harness;
using Scenes::Popups::GameOverData;
using Scenes::Popups::GameoverPopup;

namespace {

struct LifetimeListener : ZMBus::Subscriber {
    std::vector<ZMBus::Event> Events;
    void OnEvent(const ZMBus::Event& e) override { Events.push_back(e); }
};

std::shared_ptr<GameOverData> payload(int score, bool best) {
    auto data = std::make_shared<GameOverData>();
    data->Score = score;
    data->IsBreakBestScore = best;
    return data;
}

void click(XButton& button) {
    Engine::PointerEventData data;
    button.OnPointerDown(data);
    button.OnPointerClick(data);
}

}  // namespace

TEST(GameoverPopup, ShowsScoresCountsTheGameAndPublishesTheLifetimeScore) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    Profile::GameProfiles::ProfileService()->SetBestScore(120);
    LifetimeListener listener;
    Profile::GameProfiles::MessageBus()->Subscribe(ZMBus::Topic::LIFETIME_SCORE_UPDATED, &listener);
    popup.Show(payload(120, false));
    EXPECT_TRUE(popup.IsShown());
    for (Engine::Text* label : popup.ScoreTexts)
        EXPECT_EQ(label->Value(), "120");
    for (Engine::Text* label : popup.BestScoreTexts)
        EXPECT_EQ(label->Value(), "120");
    EXPECT_NE(popup.BackgroundPicture->GetSprite(), nullptr);
    EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::GameCount), 1);
    // First game that set the best: the lifetime total starts at it, not at twice the score.
    ASSERT_EQ(listener.Events.size(), 1u);
    EXPECT_FLOAT_EQ(*listener.Events[0].Get<float>(ZMBus::PayloadKeys::LifetimeScore), 120.0f);
    EXPECT_EQ(*listener.Events[0].Get<int32_t>(ZMBus::PayloadKeys::CurrentScore), 120);
    EXPECT_EQ(*listener.Events[0].Get<int32_t>(ZMBus::PayloadKeys::BestScore), 120);
    Profile::GameProfiles::MessageBus()->UnSubscribe(ZMBus::Topic::LIFETIME_SCORE_UPDATED,
                                                     &listener);

    // The panels come after a second, the normal one with its sound.
    game.Seconds(0.9);
    EXPECT_FALSE(popup.PanelScoreNormal->ActiveSelf());
    game.Seconds(0.2);
    EXPECT_TRUE(popup.PanelScoreNormal->ActiveSelf());
    EXPECT_FALSE(popup.PanelScoreHighScore->ActiveSelf());
    EXPECT_EQ(game.LastSound(), "sound_completed");

    // Holding review hides the popup's content, releasing brings it back.
    Engine::PointerEventData data;
    popup.BtnReview->OnPointerDown(data);
    for (Engine::GameObject* object : popup._objectNeedDisableWhenReviews)
        EXPECT_FALSE(object->ActiveSelf());
    popup.BtnReview->OnPointerUp(data);
    for (Engine::GameObject* object : popup._objectNeedDisableWhenReviews)
        EXPECT_TRUE(object->ActiveSelf());
}

TEST(GameoverPopup, NewBestPanelAndReplayOnce) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    int replays = 0;
    popup.OnReplay = [&] { ++replays; };
    popup.Show(payload(300, true));
    game.Seconds(1.1);
    EXPECT_TRUE(popup.PanelScoreHighScore->ActiveSelf());
    EXPECT_EQ(game.LastSound(), "sound_best_score");
    // No interstitial is loaded: the popup leaves at once, then hands back once.
    click(*popup.BtnReplay);
    click(*popup.BtnReplay);
    EXPECT_FALSE(popup.PanelScoreHighScore->ActiveSelf());
    game.Seconds(GameoverPopup::PopupOutDuration + 0.1);
    EXPECT_EQ(replays, 1);
    popup.Hide();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.BtnReplay->Enable());
}

TEST(GameoverPopup, APayloadOfAnotherKindIsRefused) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    popup.Show(std::make_shared<ZZ::Data>());
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::GameCount), 0);
}
