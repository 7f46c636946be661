// The game over popup inside the running play screen: scores, the panel after a second with its
// sound, the completed-game count, the lifetime score on the message bus, the review hold and
// replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "PlayHarness.h"
#include "common/TempDir.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/popups/GameoverPopup.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/MessageBus.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/AssetManager.h"

using PlayTest::Harness;
using Scenes::Popups::GameOverData;
using Scenes::Popups::GameoverPopup;

namespace {

// Keeps a copy of every event it receives, so the test can read the payload after Show has
// returned.
struct LifetimeListener : ZMBus::Subscriber {
    std::vector<ZMBus::Event> Events;
    void OnEvent(const ZMBus::Event& e) override { Events.push_back(e); }
};

// Score and the new-best flag are set independently: the flag is not worked out from the score, so
// a test can ask for either panel with whatever number it likes.
std::shared_ptr<GameOverData> payload(int score, bool best) {
    auto data = std::make_shared<GameOverData>();
    data->Score = score;
    data->IsBreakBestScore = best;
    return data;
}

// Lines of the analytics log that carry both texts.
int loggedLines(const std::string& path, const std::string& kind, const std::string& name) {
    // The file is opened afresh on each call, so the count covers what has been written up to now.
    // A missing file gives 0, because the first getline fails. The closing quote in the search
    // text keeps a longer name with the same beginning from matching.
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos &&
            line.find("\"name\":\"" + name + "\"") != std::string::npos)
            ++count;
    return count;
}

// The analytics log of one test, closed again at its end.
struct AnalyticsLog {
    std::string Path;
    explicit AnalyticsLog(const std::string& dir) : Path(dir + "/analytics.jsonl") {
        // The log belongs to the static TrackingManager, not to this object, so two of these alive
        // at once would share it.
        Analytics::TrackingManager::OpenLog(Path);
    }
    ~AnalyticsLog() {
        Analytics::TrackingManager::CloseLog();
        // Also drops the source installed by firstLaunchDaysAgo, which would otherwise carry over
        // into the next case or test.
        Analytics::TrackingManager::SetFirstLaunchSource(nullptr);
    }
    int Count(const std::string& kind, const std::string& name) const {
        return loggedLines(Path, kind, name);
    }
};

// Makes the analytics believe the first launch was this many days before now. For 3 days it goes
// back 3 * 86400 = 259200 seconds; the lambda holds the result by value because it is called after
// this function has returned.
void firstLaunchDaysAgo(int days) {
    const int64_t seconds = static_cast<int64_t>(std::time(nullptr)) - int64_t{days} * 86400;
    Analytics::TrackingManager::SetFirstLaunchSource(
        [seconds]() -> std::optional<Engine::DateTime> {
            // There are ten million ticks to a second, so one tick is 100 nanoseconds.
            return Engine::DateTime::FromUnixTicks(seconds * 10'000'000);
        });
}

// Sends the press before the click, as a real tap would, but no pointer up and no frame in
// between.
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
    // The payload has no field for the best score, so the value expected in BestScoreTexts has to
    // be in the profile before Show.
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
    // The lifetime score is read as a float and the other two as int32_t; the type asked for has
    // to fit the one published.
    EXPECT_FLOAT_EQ(*listener.Events[0].Get<float>(ZMBus::PayloadKeys::LifetimeScore), 120.0f);
    EXPECT_EQ(*listener.Events[0].Get<int32_t>(ZMBus::PayloadKeys::CurrentScore), 120);
    EXPECT_EQ(*listener.Events[0].Get<int32_t>(ZMBus::PayloadKeys::BestScore), 120);
    // The bus was given the address of a local, so it is taken off before the listener goes out of
    // scope.
    Profile::GameProfiles::MessageBus()->UnSubscribe(ZMBus::Topic::LIFETIME_SCORE_UPDATED,
                                                     &listener);

    // The panels come after a second, the normal one with its sound.
    game.Seconds(0.9);
    EXPECT_FALSE(popup.PanelScoreNormal->ActiveSelf());
    // 0.9 + 0.2 = 1.1 seconds since Show, so the two checks stand on either side of the one second
    // delay.
    game.Seconds(0.2);
    EXPECT_TRUE(popup.PanelScoreNormal->ActiveSelf());
    EXPECT_FALSE(popup.PanelScoreHighScore->ActiveSelf());
    EXPECT_EQ(game.LastSound(), "sound_completed");

    // Holding review hides the popup's content, releasing brings it back.
    Engine::PointerEventData data;
    // Pressed without a release, which is what holding means here; the content has to go at the
    // press, with no frame run.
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
    // The flag alone asks for the high score panel; no best score is put in the profile here.
    popup.Show(payload(300, true));
    game.Seconds(1.1);
    EXPECT_TRUE(popup.PanelScoreHighScore->ActiveSelf());
    EXPECT_EQ(game.LastSound(), "sound_best_score");
    // No interstitial is loaded: the popup leaves at once, then hands back once.
    click(*popup.BtnReplay);
    // A second tap in the same frame, while the popup is already leaving, must not lead to a
    // second OnReplay.
    click(*popup.BtnReplay);
    EXPECT_FALSE(popup.PanelScoreHighScore->ActiveSelf());
    // The extra 0.1 seconds takes the run past the end of the leaving animation, where OnReplay is
    // called.
    game.Seconds(GameoverPopup::PopupOutDuration + 0.1);
    EXPECT_EQ(replays, 1);
    // OnReplay merely counts in this test, so the popup has to be hidden by hand.
    popup.Hide();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.BtnReplay->Enable());
}

TEST(GameoverPopup, HiddenWithinTheFirstSecondRevealsNoPanel) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    popup.Show(payload(50, false));
    game.Seconds(0.5);
    popup.Hide();
    // Compared with itself later, since other sounds may have played before. The run then reaches
    // 0.5 + 1.0 = 1.5 seconds after Show, well past the moment the panel would have come.
    const std::string before = game.LastSound();
    game.Seconds(1.0);
    EXPECT_FALSE(popup.PanelScoreNormal->ActiveSelf());
    EXPECT_EQ(game.LastSound(), before);
}

TEST(GameoverPopup, APayloadOfAnotherKindIsRefused) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    popup.Show(std::make_shared<ZZ::Data>());
    EXPECT_FALSE(popup.IsShown());
    // The refusal must come before the game is counted, or a bad payload would shift the
    // attribution of later games.
    EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::GameCount), 0);
}

TEST(GameoverPopup, AttributionOfTheFirstThreeGames) {
    struct Case {
        const char* Name;
        int CompletedBefore;
        int DaysSinceFirstLaunch;
        const char* Expected;  // null: no attribution event
    };
    // The day matters for the first game alone: days 0 and 1 report it and day 3 does not, while
    // the second and third games are reported on days 3 and 9.
    const Case cases[] = {
        {"first game on the first day", 0, 0, "finish_1st_game_d1"},
        {"first game on the second day", 0, 1, "finish_1st_game_d1"},
        {"first game later", 0, 3, nullptr},
        {"second game later", 1, 3, "finish_2nd_game"},
        {"third game later", 2, 9, "finish_3rd_game"},
        {"fourth game", 3, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Harness game;
        ASSERT_TRUE(game.Booted());
        // Declared after the harness, so it is destroyed first and the log is closed while the
        // harness still exists.
        AnalyticsLog log(game.DataDir());
        firstLaunchDaysAgo(c.DaysSinceFirstLaunch);
        // Set before Show, which adds the game being finished: 2 completed before makes this the
        // third.
        Prefs::Set(Engine::Storage::Preferences(), Prefs::GameCount, c.CompletedBefore);
        game.Play().GameOverUI->Show(payload(10, false));
        // Sums all three names, so an event under a wrong name, or an extra one, fails as well as
        // a missing one.
        int attributions = 0;
        for (const char* name : {"finish_1st_game_d1", "finish_2nd_game", "finish_3rd_game"})
            attributions += log.Count("attribution", name);
        EXPECT_EQ(attributions, c.Expected ? 1 : 0);
        if (c.Expected) {
            EXPECT_EQ(log.Count("attribution", c.Expected), 1);
        }
    }
}

TEST(GameoverPopup, ReportedHiddenOnlyAfterItShowed) {
    // Outlives the harness, which keeps its data and log in this directory.
    const Testing::TempDir scratch("tolvanis-popup");
    const std::string dir = scratch.Path();
    {
        // Open from the start of the run, before the play screen exists.
        const std::string log = dir + "/analytics.jsonl";
        Harness game({.Seed = 7, .DataDir = dir, .AnalyticsLog = log});
        ASSERT_TRUE(game.Booted());
        // Start-up hides the popup twice (activation and the first reset) without showing it.
        EXPECT_EQ(loggedLines(log, "screen_hidden", "Gameover"), 0);
        GameoverPopup& popup = *game.Play().GameOverUI;
        popup.Show(payload(10, false));
        popup.Hide();
        // The popup is already hidden, so this call must not add a second screen_hidden line.
        popup.Hide();
        EXPECT_EQ(loggedLines(log, "screen_shown", "Gameover"), 1);
        EXPECT_EQ(loggedLines(log, "screen_hidden", "Gameover"), 1);
    }
}

TEST(GameoverPopup, FullScreenPicturesAreKeptAtTheWindowSizeAndOnlyWhileShown) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    ASSERT_LT(w, 1080);  // a window smaller than the pictures
    // The play screen's background: the window's height, in the pictures' proportions.
    std::optional<Engine::SpritePtr> playPicture;
    for (auto* renderer : game.World().FindObjectsOfType<Engine::SpriteRenderer>())
        if (renderer->GetGameObject().Name() == "Background")
            playPicture = renderer->GetSprite();
    // An empty optional means no renderer named Background was found, a null pointer that it has
    // no picture; both stop the test before the size is read.
    ASSERT_TRUE(playPicture && *playPicture);
    EXPECT_EQ((*playPicture)->Height, h);
    // Multiplied before dividing, since 1080 / 1920 alone is 0 in whole numbers. A height of 960
    // gives 540.
    EXPECT_EQ((*playPicture)->Width, h * 1080 / 1920);
    EXPECT_FALSE(AssetManager::IsCached("Backgrounds/gameplay"));
    // The popup's background, game after game, decoded ahead or when shown: one at a time,
    // gone when the popup hides.
    GameoverPopup& popup = *game.Play().GameOverUI;
    // Rounds 1, 3 and 5 prepare the background ahead; 0, 2 and 4 leave the loading to Show.
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 1)
            popup.PrepareBackground();
        popup.Show(payload(10, false));
        // A copy of the pointer, so the picture itself may outlive Hide here; the checks after it
        // look at the popup's own reference and the asset cache.
        const Engine::SpritePtr shown = popup.BackgroundPicture->GetSprite();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Width, w);
        EXPECT_EQ(shown->Height, h);
        popup.Hide();
        EXPECT_EQ(popup.BackgroundPicture->GetSprite(), nullptr);
        for (int n = 0; n < 5; ++n)
            EXPECT_FALSE(AssetManager::IsCached("GameOver/bg_neon_0" + std::to_string(n)));
    }
}

TEST(GameoverPopup, FadesInAndAQuickReplayFadesOutFromThere) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    GameoverPopup& popup = *game.Play().GameOverUI;
    bool replayed = false;
    popup.OnReplay = [&] { replayed = true; };
    popup.Show(payload(10, false));
    EXPECT_FLOAT_EQ(popup.Fader->Alpha, 0.0f);
    game.Seconds(0.1);
    // Loose bounds: it is enough that the fade is under way, neither just begun nor finished.
    const float midway = popup.Fader->Alpha;
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 0.9f);
    click(*popup.BtnReplay);
    float highest = 0;
    // The alpha is sampled frame by frame, because a short rise before the fade-out would not show
    // in the final value. The limit of 30 on the game's clock ends the loop if the replay never
    // comes.
    while (!replayed && game.Now() < 30) {
        game.Frames(1);
        highest = std::max(highest, popup.Fader->Alpha);
    }
    EXPECT_TRUE(replayed);
    EXPECT_LE(highest, midway + 1e-4f);  // the fade-in was stopped, not left running
    EXPECT_FLOAT_EQ(popup.Fader->Alpha, 0.0f);
    // Shown again without a Hide between; a fade-out still running from the replay would keep the
    // alpha from reaching 1.
    popup.Show(payload(12, false));
    game.Seconds(0.3);
    EXPECT_FLOAT_EQ(popup.Fader->Alpha, 1.0f);
}
