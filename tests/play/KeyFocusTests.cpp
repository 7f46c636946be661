// Menus, dialogs and the tutorial by keys alone, through the headless input queue as the
// window's key events arrive: Tab and the arrows move the focus ring between buttons, Enter or
// Space presses the focused one through the same handlers as a tap (same sound and analytics),
// Escape goes back. The tutorial is played with the game's keys under its own drop rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "PopupDriving.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/core/device/Application.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/KeyboardPlay.h"
#include "screens/framework/KeyFocus.h"
#include "screens/popups/GameoverPopup.h"
#include "screens/popups/LeaderboardScreen.h"
#include "screens/popups/PausePopupMono.h"
#include "screens/popups/RatingPopup.h"
#include "screens/popups/SettingsScreen.h"
#include "screens/popups/StatisticsScreen.h"
#include "services/leaderboard/Leaderboard.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/AudioPlayer.h"

using namespace PlayTest;
using Engine::KeyCode;

namespace {

// KeyCode::None stands for Escape, which the window sends as the back key.
constexpr KeyCode Esc = KeyCode::None;

void pressKey(Harness& game, KeyCode key, double seconds = 0) {
    if (key == Esc)
        game.Runtime().GetInput().BackKey();
    else
        game.Runtime().GetInput().Key(key);
    game.Frames(1);
    if (seconds > 0)
        game.Seconds(seconds);
}

// The element the focus ring is drawn around, "" when none shows.
std::string ring() {
    ZZ::KeyFocus* top = ZZ::KeyFocus::Top();
    Engine::GameObject* on = top ? top->RingShownOn() : nullptr;
    return on ? on->Name() : "";
}

// A board where nothing of the tray fits: the game ends and the game over popup opens.
void endTheGame(Harness& game, bool newBest = false) {
    ZUserData::GameData record =
        Harness::Record({"1111111.", "11111111", "11111111", "11111111", "11111111", "11111111",
                         "11111111", "11111111"},
                        {{9, 0, false}, {9, 1, false}, {9, 2, false}}, 250);
    record.IsBreakBestScore = newBest;
    game.Load(record);
    game.Seconds(6.0);
    ASSERT_TRUE(game.Play().GameOverUI->IsShown());
}

struct Step {
    KeyCode Key;
    double Wait;                               // seconds run after the key
    const char* Ring;                          // where the ring must then be (null: not checked)
    std::function<bool(Harness&)> Holds = {};  // must then hold (empty: nothing more)
};

// The game over popup's scores and buttons, hidden while the review button is held.
bool contentShown(Harness& game) {
    return game.Play().GameOverUI->BtnReplay->GetGameObject().ActiveInHierarchy();
}

struct DialogCase {
    const char* Name;
    std::function<void(Harness&)> Setup;  // before the keys (may be empty)
    std::vector<Step> Steps;
    std::function<void(Harness&, const EventLog&)> Check;
};

// Long enough for the pause menu's 0.4 s wait and slide, or a dialog's slide.
constexpr double MenuIn = 0.9;
constexpr double DialogMove = 0.45;

std::vector<DialogCase> dialogCases() {
    return {
        {"PauseSoundSwitch",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Down, 0, "BtnRestart"},
          {KeyCode::S, 0, "BtnHome"},
          {KeyCode::Down, 0, "BtnSound"},
          {KeyCode::Enter, 0, "BtnSound"}},
         [](Harness&, const EventLog& log) {
             EXPECT_FALSE(AudioPlayer::Instance()->IsEnableSound());
             EXPECT_FALSE(AudioPlayer::Instance()->IsEnableMusic());
             EXPECT_EQ(log.Taps(),
                       std::vector<std::string>({"btn_actionphase_pause", "btn_pause_sound_on"}));
         }},
        {"PauseResumeAfterTabRoundTheMenu",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Tab, 0, "BtnRestart"},
          {KeyCode::Tab, 0, "BtnHome"},
          {KeyCode::Tab, 0, "BtnSound"},
          {KeyCode::Tab, 0, "BtnSettings"},
          {KeyCode::Tab, 0, "BtnStatistics"},
          {KeyCode::Tab, 0, "BtnResume"},
          {KeyCode::BackTab, 0, "BtnStatistics"},
          {KeyCode::Left, 0, "BtnSettings"},
          {KeyCode::Up, 0, "BtnSound"},
          {KeyCode::Up, 0, "BtnHome"},
          {KeyCode::W, 0, "BtnRestart"},
          {KeyCode::Up, 0, "BtnResume"},
          {KeyCode::Up, 0, "BtnResume"},  // the top edge holds
          {KeyCode::Space, 0.6, ""}},
         [](Harness& game, const EventLog& log) {
             EXPECT_FALSE(game.Play()._isPause);
             EXPECT_EQ(log.Taps().back(), "btn_pause_resume");
         }},
        {"SettingsFromThePauseMenuAndBack",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Down, 0, "BtnRestart"},
          {KeyCode::Down, 0, "BtnHome"},
          {KeyCode::Down, 0, "BtnSound"},
          {KeyCode::Down, 0, "BtnSettings"},
          {KeyCode::Enter, DialogMove, "MusicBtn"},
          {KeyCode::Down, 0, "SoundBtn"},
          {KeyCode::Down, 0, "PaletteBtn"},
          {KeyCode::Down, 0, "MotionBtn"},
          {KeyCode::Enter, 0, "MotionBtn"},
          {KeyCode::Down, 0, "FullScreenBtn"},
          {KeyCode::Down, 0, "CloseBtn"},
          {Esc, DialogMove, "BtnSettings"}},
         [](Harness& game, const EventLog&) {
             EXPECT_TRUE(Prefs::GetBool(Engine::Storage::Preferences(), Prefs::ReducedMotion));
             EXPECT_EQ(TopScene(), Constants::Scenes::Gameplay);
             EXPECT_TRUE(game.Play()._isPause);
         }},
        {"StatisticsFromThePauseMenu",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::BackTab, 0, "BtnStatistics"},
          // The button sounds as under a finger.
          {KeyCode::Enter, DialogMove, "CloseBtn",
           [](Harness& game) {
               return game.LastSound() == Constants::AudioIds::Sound::ButtonClick;
           }},
          {KeyCode::Tab, 0, "CloseBtn"}},
         [](Harness&, const EventLog&) {
             EXPECT_EQ(TopScene(), Scenes::Popups::StatisticsScreen::Scene);
         }},
        {"RestartQuestionAnsweredYes",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Down, 0, "BtnRestart"},
          {KeyCode::Enter, DialogMove, "NoBtn"},
          {KeyCode::Left, 0, "YesBtn"},
          {KeyCode::Enter, 2.0, nullptr}},
         [](Harness& game, const EventLog& log) {
             EXPECT_EQ(TopScene(), Constants::Scenes::Gameplay);
             EXPECT_FALSE(game.Play()._isPause);
             EXPECT_EQ(game.Play().BlockMoves(), 0);
             EXPECT_EQ(log.Taps().back(), "btn_pause_replay");
         }},
        {"RestartQuestionBackedOutOf",
         {},
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Down, 0, "BtnRestart"},
          {KeyCode::Space, DialogMove, "NoBtn"},
          {KeyCode::Left, 0, "YesBtn"},
          {Esc, DialogMove, "BtnRestart"}},
         [](Harness& game, const EventLog&) {
             EXPECT_EQ(TopScene(), Constants::Scenes::Gameplay);
             EXPECT_TRUE(game.Play()._isPause);
         }},
        {"LeaderboardOpenedAndClosed",
         [](Harness&) {
             LeaderboardManager::Authenticate();  // the local service answers at once
             ASSERT_TRUE(LeaderboardManager::IsSignedIn());
         },
         {{Esc, MenuIn, "BtnResume"},
          {KeyCode::Down, 0, "BtnRestart"},
          {KeyCode::Down, 0, "BtnHome"},
          {KeyCode::Enter, DialogMove, "CloseBtn"},
          {KeyCode::Enter, DialogMove, "BtnHome"}},
         [](Harness&, const EventLog&) { EXPECT_EQ(TopScene(), Constants::Scenes::Gameplay); }},
        {"GameOverReviewHoldStatisticsAndReplay",
         [](Harness& game) {
             endTheGame(game);
             // The mouse was used last: no ring until a key, and that first key only shows it.
             game.Press({5, 5});
             game.Release({5, 5});
             game.Frames(1);
             EXPECT_EQ(ring(), "");
         },
         {{KeyCode::Down, 0, "BtnReplay"},
          {KeyCode::Down, 0, "BtnStats"},
          {KeyCode::Down, 0, "BtnReview"},
          {KeyCode::Enter, 0, "BtnReview", [](Harness& game) { return !contentShown(game); }},
          {KeyCode::Space, 0, "BtnReview", contentShown},
          {KeyCode::Up, 0, "BtnStats"},
          {KeyCode::Enter, DialogMove, "CloseBtn"},
          {Esc, DialogMove, "BtnStats"},
          {KeyCode::Up, 0, "BtnReplay"},
          {KeyCode::Enter, 2.0, nullptr}},
         [](Harness& game, const EventLog& log) {
             EXPECT_FALSE(game.Play().GameOverUI->IsShown());
             EXPECT_EQ(game.Play().State(), Gameplay::GameState::Playing);
             EXPECT_EQ(log.Taps().back(), "btn_gameover_replay");
         }},
        {"RatingStarsByArrows",
         [](Harness& game) {
             Prefs::Set(Engine::Storage::Preferences(), Prefs::GameCount, 6);
             endTheGame(game, true);
         },
         {{KeyCode::Enter, DialogMove, "CloseBtn"},  // replay: the rating question is due
          {KeyCode::Down, 0, "Star5"},
          {KeyCode::Left, 0, "Star4"},
          {KeyCode::Left, 0, "Star3"},
          {KeyCode::Right, 0, "Star4"},
          {KeyCode::Enter, 0.1, nullptr}},
         [](Harness&, const EventLog&) {
             auto* popup = dynamic_cast<Scenes::Popups::RatingPopup*>(
                 ZZ::SceneManager::Registered(Constants::Scenes::Rating));
             ASSERT_NE(popup, nullptr);
             EXPECT_EQ(popup->RateValue(), 4);
             EXPECT_FALSE(Profile::GameProfiles::ProfileService()->NeedShowRating());
         }},
    };
}

}  // namespace

TEST(KeyFocus, EveryDialogIsWorkedByKeysAlone) {
    Engine::Application::SetUrlOpener([](const std::string&) { return true; });
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.Name);
        Harness game;
        ASSERT_TRUE(game.Booted());
        // The run's games service answers at once.
        auto& games = Engine::Games::LocalGamesService::Instance();
        games.SetScheduler(nullptr);
        games.ResetSession();
        EventLog log(game.DataDir());
        if (c.Setup)
            c.Setup(game);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const Step& step = c.Steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            pressKey(game, step.Key, step.Wait);
            if (step.Ring) {
                EXPECT_EQ(ring(), step.Ring);
            }
            if (step.Holds) {
                EXPECT_TRUE(step.Holds(game));
            }
        }
        c.Check(game, log);
        games.ResetSession();
    }
    Engine::Application::SetUrlOpener({});
}

namespace {

Play::KeyboardPlay& keyboard(Harness& game) {
    return *game.World().FindObjectOfType<Play::KeyboardPlay>();
}

// Moves the held block with the arrows to (row, col).
void steerTo(Harness& game, int row, int col) {
    Play::KeyboardPlay& k = keyboard(game);
    while (k.Held() && k.Row() != row)
        pressKey(game, k.Row() < row ? KeyCode::Down : KeyCode::Up);
    while (k.Held() && k.Col() != col)
        pressKey(game, k.Col() < col ? KeyCode::Right : KeyCode::Left);
}

// Runs until the tutorial has set up another step (or ended); false after 4 s without.
bool nextStep(Harness& game, int step) {
    for (int i = 0; i < 240; ++i) {
        if (!game.Play()._isTutorial || game.Play().TutorialStep() != step)
            return true;
        game.Frames(1);
    }
    return false;
}

}  // namespace

TEST(TutorialByKeys, EveryStepIsPlacedWithTheGameKeysAndOnlyOnItsTarget) {
    HarnessOptions options;
    options.FirstTimePlayer = true;
    Harness game(options);
    ASSERT_TRUE(game.Booted());
    game.Seconds(1.5);
    ASSERT_TRUE(game.Play()._isTutorial);
    const int slots[] = {1, 1, 0, 1, 2};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(game.Play().TutorialStep(), step);
        const int row = static_cast<int>(Gameplay::TutorialIndexes[static_cast<size_t>(step)].x);
        const int col = static_cast<int>(Gameplay::TutorialIndexes[static_cast<size_t>(step)].y);
        const KeyCode digit = static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + slots[step]);
        if (step == 0) {
            // One cell left of the target fits but is not the target: put back, with its sound.
            pressKey(game, digit);
            steerTo(game, row, col - 1);
            pressKey(game, KeyCode::Enter, 0.5);
            EXPECT_EQ(game.LastSound(), Constants::AudioIds::Sound::BlockMissed);
            EXPECT_EQ(keyboard(game).Held(), nullptr);
            EXPECT_EQ(game.Play().BlockMoves(), 0);
            EXPECT_EQ(game.Play().TutorialStep(), 0);
        }
        pressKey(game, digit);
        ASSERT_EQ(keyboard(game).Held(), &game.Slot(slots[step]));
        steerTo(game, row, col);
        pressKey(game, step % 2 ? KeyCode::Space : KeyCode::Enter);
        EXPECT_EQ(game.Play().BlockMoves(), step + 1);
        ASSERT_TRUE(nextStep(game, step));
    }
    EXPECT_FALSE(game.Play()._isTutorial);
    EXPECT_TRUE(Profile::GameProfiles::ProfileService()->HasPlayTutorial());
    EXPECT_EQ(game.Play().BlockMoves(), 5);
}

TEST(TutorialByKeys, TabGoesFromTheBlockToSkipAndEnterSkips) {
    HarnessOptions options;
    options.FirstTimePlayer = true;
    Harness game(options);
    ASSERT_TRUE(game.Booted());
    EventLog log(game.DataDir());
    game.Seconds(1.5);
    pressKey(game, KeyCode::Tab);
    EXPECT_EQ(keyboard(game).Held(), &game.Slot(1));
    EXPECT_EQ(ring(), "");
    pressKey(game, KeyCode::Tab);  // past the only block: SKIP, the block back in its slot
    EXPECT_EQ(keyboard(game).Held(), nullptr);
    EXPECT_EQ(ring(), "SkipTutorial");
    pressKey(game, Esc);  // takes the ring off; the tutorial goes on
    EXPECT_EQ(ring(), "");
    EXPECT_TRUE(game.Play()._isTutorial);
    pressKey(game, KeyCode::Tab);
    pressKey(game, KeyCode::Tab);
    ASSERT_EQ(ring(), "SkipTutorial");
    pressKey(game, KeyCode::Enter, 0.5);
    EXPECT_FALSE(game.Play()._isTutorial);
    EXPECT_EQ(ring(), "");
    EXPECT_EQ(log.Lines("event", "TUTO_COMPLETE").size(), 1u);
    EXPECT_EQ(game.Play().State(), Gameplay::GameState::Playing);
    EXPECT_EQ(game.Play().BlockMoves(), 0);
}

// A stalled frame can bring a pick and Escape together: the block goes back, and the game is
// not paused with a block left in hand under the menu.
TEST(KeyFocus, APickAndEscapeInOneFramePutTheBlockBack) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Runtime().GetInput().Key(KeyCode::Digit1);
    game.Runtime().GetInput().BackKey();
    game.Frames(1);
    game.Seconds(0.9);
    EXPECT_EQ(keyboard(game).Held(), nullptr);
    EXPECT_EQ(game.Play().CurrentDraggingBlock(), nullptr);
    EXPECT_FALSE(game.Play()._isPause);
    pressKey(game, KeyCode::Digit1);
    EXPECT_EQ(keyboard(game).Held(), &game.Slot(0));
}
