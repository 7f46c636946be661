// The settings dialog in the whole application: opened from the pause menu with taps, each
// switch changing what it should at once, and everything as the player left it after a restart
// on the same data folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TestDriver.h"
#include "board/view/BoardPalette.h"
#include "persistence/EncryptionUtil.h"
#include "platform/engine/core/device/Application.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/TestFiles.h"
#include "play/effects/Motion.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"
#include "screens/popups/SettingsScreen.h"
#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/Widgets.h"

namespace {

using Scenes::Popups::SettingsScreen;

bool colourSafePalette() {
    return BoardPalette::Active()[0] == BoardPaletteDetail::TableOf(Palettes::All[1])[0];
}

struct Setting {
    const char* Button;
    const char* Default;  // the label with the setting as a new player has it
    const char* Changed;
    std::function<bool()> IsChanged;  // what the switch does, read from the game itself
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {"MusicBtn", "Music: On", "Music: Off",
         [] { return !AudioPlayer::Instance()->IsEnableMusic(); }},
        {"SoundBtn", "Sound: On", "Sound: Off",
         [] { return !AudioPlayer::Instance()->IsEnableSound(); }},
        {"PaletteBtn", "Palette: Standard", "Palette: Colour-safe", colourSafePalette},
        {"MotionBtn", "Reduced motion: Off", "Reduced motion: On", Effect::Motion::Reduced},
        {"FullScreenBtn", "Full screen: Off", "Full screen: On", Engine::Application::IsFullScreen},
    };
    return table;
}

std::string label(App::TestDriver& game, const char* button) {
    Engine::GameObject* object = game.World().Find(button);
    XButton* x = object ? object->GetComponent<XButton>() : nullptr;
    return x ? x->Text() : "<missing>";
}

std::string topScene() {
    ZZ::Controller* top = ZZ::SceneManager::Top();
    return top ? top->SceneName() : "";
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // A player past the tutorial: the first start goes straight into a game.
        TestFiles::WriteFile(
            _dir.File("bad1e"),
            ZUserData::EncryptionUtil::Encrypt(
                R"({"BestScore":0,"TutorialPlayTimes":2,"NeedShowRating":false})"));
    }
    void TearDown() override { Engine::Storage::SetPreferences(nullptr); }

    // Boots on the test's folder and runs until the game is being played.
    std::unique_ptr<App::TestDriver> start() {
        Engine::Storage::SetPreferences(nullptr);
        App::TestDriverOptions o;
        o.StartScene = Constants::Scenes::Entrance;
        o.DataDir = _dir.Path();
        auto game = std::make_unique<App::TestDriver>(o);
        for (int i = 0; i < 600 && ZZ::SceneManager::CurrentSceneName() != "Gameplay"; ++i)
            game->Frames(1);
        game->Seconds(2.0);  // the loading screen and the play screen's fade-in
        return game;
    }
    // The pause menu, then its settings button.
    void openSettings(App::TestDriver& game) {
        game.BackKey();
        game.Seconds(1.0);
        ASSERT_TRUE(game.TapObject("BtnSettings"));
        game.Seconds(0.8);
        ASSERT_EQ(topScene(), SettingsScreen::Scene);
    }

    TestFiles::TempDir _dir;
};

TEST_F(Settings, EachSwitchActsAtOnceAndHoldsAfterARestart) {
    {
        auto game = start();
        ASSERT_TRUE(game->Booted());
        openSettings(*game);
        for (const Setting& s : settings()) {
            SCOPED_TRACE(s.Button);
            EXPECT_EQ(label(*game, s.Button), s.Default);
            EXPECT_FALSE(s.IsChanged());
            ASSERT_TRUE(game->TapObject(s.Button));
            EXPECT_EQ(label(*game, s.Button), s.Changed);
            EXPECT_TRUE(s.IsChanged());
        }
        // Music is its own switch: turning sound off as well left each as it was set.
        EXPECT_FALSE(AudioPlayer::Instance()->IsEnableMusic());
        game->BackKey();
        game->Seconds(0.8);
        EXPECT_NE(topScene(), SettingsScreen::Scene);
        EXPECT_EQ(label(*game, "BtnSound"), "Sound: Off") << "the pause menu follows";
    }
    Engine::Application::NoteFullScreen(false);  // what a new process would start from
    auto game = start();
    ASSERT_TRUE(game->Booted());
    for (const Setting& s : settings())
        EXPECT_TRUE(s.IsChanged()) << s.Button << " after the restart";
    openSettings(*game);
    for (const Setting& s : settings()) {
        SCOPED_TRACE(s.Button);
        EXPECT_EQ(label(*game, s.Button), s.Changed);
        ASSERT_TRUE(game->TapObject(s.Button));
        EXPECT_FALSE(s.IsChanged()) << "switched back";
    }
    // The keys help is on the dialog.
    Engine::GameObject* help = game->World().Find("KeysHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->ActiveInHierarchy());
    // The pause menu's sound switch still turns both on or off together.
    game->BackKey();
    game->Seconds(0.8);
    AudioPlayer::Instance()->SetIsEnableMusic(false);
    ASSERT_TRUE(game->TapObject("BtnSound"));
    EXPECT_FALSE(AudioPlayer::Instance()->IsEnableSound());
    EXPECT_FALSE(AudioPlayer::Instance()->IsEnableMusic());
}

}  // namespace
