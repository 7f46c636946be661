// The platform's stand-in services as the running game uses them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/TestDriver.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/FilePreferenceStore.h"
#include "services/leaderboard/Leaderboard.h"

namespace {

// Opens the file afresh on each call, so the tests see what has been flushed rather than the
// values the store holds in memory. When the file does not exist yet nothing is read and the
// result is an empty string, in which find gives npos.
std::string prefsOnDisk(const std::string& dir) {
    std::ifstream in(dir + "/prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

App::TestDriverOptions options(bool offline = false) {
    App::TestDriverOptions o;
    o.StartScene = App::GameApp::ShowcaseScene;
    o.Offline = offline;
    return o;
}

}  // namespace

TEST(PlatformWiring, AnUnflushedSettingReachesTheDiskWhenTheGameGoesToTheBackground) {
    App::TestDriver game(options());
    ASSERT_TRUE(game.Booted());
    game.Frames(2);
    Engine::Storage::Preferences().SetInt("wiring_probe", 7);
    // The key has to be absent before the pause; otherwise finding it afterwards would not show
    // that the pause caused the flush.
    EXPECT_EQ(prefsOnDisk(game.DataDirectory()).find("wiring_probe"), std::string::npos);
    game.Pause();
    game.Frames(1);
    EXPECT_NE(prefsOnDisk(game.DataDirectory()).find("wiring_probe"), std::string::npos);
}

TEST(PlatformWiring, AnUnflushedSettingReachesTheDiskAtQuit) {
    App::TestDriverOptions o = options();
    App::TestDriver* game = new App::TestDriver(o);
    ASSERT_TRUE(game->Booted());
    // The file is read after the driver is gone, so the folder has to outlive it, and the test
    // removes it at the end. The path is copied below for the same reason.
    game->KeepDataDirectory();
    const std::string dir = game->DataDirectory();
    game->Frames(2);
    Engine::Storage::Preferences().SetFloat("wiring_quit_probe", 1.5f);
    delete game;  // shuts the application down: the quit notices, then the flush
    EXPECT_NE(prefsOnDisk(dir).find("wiring_quit_probe"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(PlatformWiring, OfflineSignInFailsAndOnlineSucceedsOnTheGameLoop) {
    for (bool offline : {false, true}) {
        App::TestDriver game(options(offline));
        ASSERT_TRUE(game.Booted());
        auto& games = Engine::Games::LocalGamesService::Instance();
        games.ResetSession();
        ASSERT_TRUE(games.HasScheduler());
        games.Activate();
        bool answered = false, success = false;
        games.Authenticate([&](bool ok) {
            answered = true;
            success = ok;
        });
        EXPECT_FALSE(answered) << "completions arrive on a later frame, as from a real service";
        game.Seconds(1.0);
        EXPECT_TRUE(answered);
        // Online must give true and offline false, with an answer in both cases: a failed sign-in
        // still calls back instead of staying silent.
        EXPECT_EQ(success, !offline) << (offline ? "offline" : "online");
    }
    EXPECT_FALSE(Engine::Games::LocalGamesService::Instance().HasScheduler())
        << "the service lets go of the world's scheduler at shutdown";
}

TEST(PlatformWiring, GameToastsAreShownOnScreen) {
    App::TestDriver game(options());
    ASSERT_TRUE(game.Booted());
    game.Frames(2);
    // Finding nothing here means that the object found later became active after the ShowToast
    // call.
    EXPECT_EQ(game.World().Find("Toast"), nullptr);  // Find sees active objects only
    NativeHelper::ShowToast("Signed in");
    game.Frames(3);
    EXPECT_NE(game.World().Find("Toast"), nullptr);
}

TEST(PlatformWiring, OfflineIsACommandLineFlag) {
    // The first element stands where argv[0] would, so the flag comes second.
    EXPECT_TRUE(App::ParseArguments({"tolvanis", "--offline"}).Options.Offline);
    EXPECT_FALSE(App::ParseArguments({"tolvanis"}).Options.Offline);
}
