// The rating question after a game that beat the best score, once the prompt is due: opened by
// the game over popup's replay, answered with stars or closed, and followed by the next game.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "PopupDriving.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/core/device/Application.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/popups/GameoverPopup.h"
#include "screens/popups/RatingPopup.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"

using namespace PlayTest;
using Scenes::Popups::RatingPopup;

namespace {

// Links the game asked the desktop to open, for the length of one test.
struct OpenedLinks {
    std::vector<std::string> Urls;
    OpenedLinks() {
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            Urls.push_back(url);
            return true;
        });
    }
    ~OpenedLinks() { Engine::Application::SetUrlOpener({}); }
};

RatingPopup* ratingPopup() {
    return dynamic_cast<RatingPopup*>(ZZ::SceneManager::Registered(Constants::Scenes::Rating));
}

// The seventh completed game ends with a new best score: the prompt is due. The game over popup
// opens and its replay is tapped; returns once the rating question has slid in.
void endAGameThatBeatTheBest(Harness& game) {
    Prefs::Set(Engine::Storage::Preferences(), Prefs::GameCount, 6);
    ZUserData::GameData record =
        Harness::Record({"1111111.", "11111111", "11111111", "11111111", "11111111", "11111111",
                         "11111111", "11111111"},
                        {{9, 0, false}, {9, 1, false}, {9, 2, false}}, 250);
    record.IsBreakBestScore = true;
    game.Load(record);
    game.Seconds(6.0);  // no more moves, then the popup fades in
    ASSERT_TRUE(game.Play().GameOverUI->IsShown());
    Tap(game, game.Play().GameOverUI->BtnReplay);
    game.Seconds(0.45);
    ASSERT_EQ(TopScene(), Constants::Scenes::Rating);
}

int litStars(const RatingPopup& popup) {
    int lit = 0;
    for (Engine::GameObject* star : popup.ListActiveStars)
        lit += star->ActiveSelf() ? 1 : 0;
    return lit;
}

void expectTheNextGame(Harness& game) {
    EXPECT_EQ(TopScene(), Constants::Scenes::Gameplay);
    game.Seconds(1.5);
    EXPECT_EQ(game.Play().State(), Gameplay::GameState::Playing);
    EXPECT_FALSE(game.Play().GameOverUI->IsShown());
    EXPECT_EQ(game.Play().BlockMoves(), 0);
}

}  // namespace

TEST(RatingPopup, ThreeStarsThankTheFourthOpensTheStoreAndEndsThePrompts) {
    struct Case {
        int Stars;
        bool Store;
    };
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.Stars);
        Harness game;
        ASSERT_TRUE(game.Booted());
        OpenedLinks links;
        endAGameThatBeatTheBest(game);
        RatingPopup& popup = *ratingPopup();
        auto* profile = Profile::GameProfiles::ProfileService();
        EXPECT_EQ(profile->ShowedRatingCount(), 1);
        EXPECT_EQ(litStars(popup), 0);

        Tap(game, popup.StarButtons[static_cast<size_t>(c.Stars - 1)]);
        EXPECT_EQ(litStars(popup), c.Stars);
        EXPECT_EQ(popup.RateValue(), c.Stars);
        game.Seconds(0.8);  // the wait, then the 0.2 s swap of panels
        EXPECT_FALSE(popup.Rating->ActiveSelf());
        EXPECT_EQ(popup.ThankYou->ActiveSelf(), !c.Store);
        EXPECT_EQ(popup.RateOnStore->ActiveSelf(), c.Store);
        game.Seconds(0.6);  // 1.4 s after the tap
        EXPECT_TRUE(links.Urls.empty());
        game.Seconds(0.2);
        EXPECT_EQ(links.Urls,
                  c.Store ? std::vector<std::string>{"market://details?id=" +
                                                     std::string(Engine::Application::Identifier)}
                          : std::vector<std::string>{});
        game.Seconds(0.9);  // the thank-you lasts 1.5 s, then its 0.2 s fade
        EXPECT_EQ(profile->NeedShowRating(), !c.Store);
        expectTheNextGame(game);
        EXPECT_EQ(links.Urls.size(), c.Store ? 1u : 0u);
    }
}

TEST(RatingPopup, BackKeyAndCloseButtonCloseWithoutARatingAndTheNextGameStarts) {
    for (const bool byBackKey : {true, false}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        Harness game;
        ASSERT_TRUE(game.Booted());
        OpenedLinks links;
        endAGameThatBeatTheBest(game);
        if (byBackKey)
            BackKey(game);
        else
            Tap(game, ratingPopup()->CloseBtn);
        game.Seconds(0.45);
        EXPECT_EQ(ratingPopup()->RateValue(), 0);
        EXPECT_TRUE(Profile::GameProfiles::ProfileService()->NeedShowRating());
        EXPECT_TRUE(links.Urls.empty());
        expectTheNextGame(game);
    }
}

// The dialog covers the game over popup: a tap where replay lies does nothing.
TEST(RatingPopup, TheScreenBelowTakesNoTapsWhileItIsOpen) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    endAGameThatBeatTheBest(game);
    Tap(game, game.Play().GameOverUI->BtnReplay);
    game.Seconds(2.0);
    EXPECT_EQ(TopScene(), Constants::Scenes::Rating);
    EXPECT_TRUE(game.Play().GameOverUI->IsShown());
}
