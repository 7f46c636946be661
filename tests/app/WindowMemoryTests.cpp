// The window remembered between runs, through the whole application on the headless backend:
// moved and resized through the backend as a window manager would, written to prefs.json once it
// has kept still (and at quit), reopened there by the next start on the same data folder; a
// stored value that is damaged, too small or off the desktop gives the default window centred;
// --window and full screen leave the stored window alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/TestDriver.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/engine/core/backends/HeadlessBackend.h"
#include "platform/storage/FilePreferenceStore.h"

namespace {

using Engine::WindowRect;

// The stored window as it is on disk, or "" when there is none.
std::string storedWindow(const Testing::TempDir& dir) {
    Engine::Storage::WaitForPreferenceWrites();
    const std::string text = Testing::ReadFile(dir.File("prefs.json"));
    if (text.empty())
        return "";
    return nlohmann::json::parse(text)["strings"].value("window_geometry", "");
}

void writePrefs(const Testing::TempDir& dir, const std::string& window, int fullScreen = 0) {
    nlohmann::json prefs = {{"ints", {{"full_screen", fullScreen}}},
                            {"floats", nlohmann::json::object()},
                            {"strings", {{"window_geometry", window}}}};
    Testing::WriteFile(dir.File("prefs.json"), prefs.dump());
}

// A start as a new process makes it: the preferences read afresh from the folder.
std::unique_ptr<App::TestDriver> start(const Testing::TempDir& dir, bool remember = true) {
    Engine::Storage::SetPreferences(nullptr);
    App::TestDriverOptions options;
    options.StartScene = App::GameApp::ShowcaseScene;
    options.DataDir = dir.Path();
    options.RememberWindow = remember;
    auto game = std::make_unique<App::TestDriver>(options);
    EXPECT_TRUE(game->Booted());
    return game;
}

class WindowMemory : public ::testing::Test {
protected:
    void TearDown() override { Engine::HeadlessBackend::SetDesktop({}); }
    Testing::TempDir _dir{"tolvanis-window"};
};

TEST_F(WindowMemory, StoresTheWindowOnceItKeepsStillAndReopensItThere) {
    auto game = start(_dir);
    EXPECT_EQ(game->Backend().WindowedRect(), (WindowRect{690, 60, 540, 960}));
    game->Frames(2);
    // A drag of the window's corner: a new size every frame writes nothing.
    for (int i = 1; i <= 40; ++i) {
        game->Backend().Resize(540 + 4 * i, 960 - 4 * i);
        game->Backend().MoveWindow(690 - i, 60 + i);
        game->Frames(1);
    }
    EXPECT_EQ(storedWindow(_dir), "");
    game->Seconds(0.7);
    EXPECT_EQ(storedWindow(_dir), "700x800+650+100");

    // A move right before quitting is kept too, settled or not.
    game->Backend().MoveWindow(20, 30);
    game->Frames(1);
    game.reset();
    EXPECT_EQ(storedWindow(_dir), "700x800+20+30");

    game = start(_dir);
    EXPECT_EQ(game->Backend().WindowedRect(), (WindowRect{20, 30, 700, 800}));
    EXPECT_EQ(game->Backend().PixelSize(), Engine::Vector2(700, 800));
}

TEST_F(WindowMemory, ReopensAWindowLeftOnASecondDisplay) {
    Engine::HeadlessBackend::SetDesktop({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    writePrefs(_dir, "600x900+2100+50");
    auto game = start(_dir);
    EXPECT_EQ(game->Backend().WindowedRect(), (WindowRect{2100, 50, 600, 900}));
}

TEST_F(WindowMemory, AStoredWindowThatCannotBeUsedGivesTheDefaultCentredWithOneWarning) {
    const struct {
        const char* Stored;
        const char* Said;
    } cases[] = {
        {"540by960", "is damaged ('540by960')"},
        {"120x900+10+10", "is smaller than 240x240"},
        {"700x800+3000+40", "is off every display"},  // the second display has gone
        {"4000x800+0+0", "is larger than every display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        writePrefs(_dir, c.Stored);
        Engine::LogCapture log;
        auto game = start(_dir);
        EXPECT_EQ(game->Backend().WindowedRect(), (WindowRect{690, 60, 540, 960}));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.Said));
        size_t windowLines = 0;
        for (const Engine::LogEntry& entry : log.Entries())
            windowLines += entry.Message.find("window") != std::string::npos;
        EXPECT_EQ(windowLines, 1u);
        // The default window replaces what could not be used, once it has kept still.
        game->Seconds(0.7);
        EXPECT_EQ(storedWindow(_dir), "540x960+690+60");
    }
}

TEST_F(WindowMemory, AGivenWindowSizeNeitherRestoresNorOverwrites) {
    const struct {
        std::vector<std::string> Args;
        bool Remember;
    } cases[] = {
        {{"tolvanis"}, true},
        {{"tolvanis", "--window", "800x600"}, false},
        {{"tolvanis", "--headless"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::ParseArguments(c.Args).Options.RememberWindow, c.Remember);

    writePrefs(_dir, "700x800+20+30");
    auto game = start(_dir, false);
    EXPECT_EQ(game->Backend().PixelSize(), Engine::Vector2(540, 960));
    game->Backend().Resize(600, 600);
    game->Seconds(1);
    game.reset();
    EXPECT_EQ(storedWindow(_dir), "700x800+20+30");
}

TEST_F(WindowMemory, FullScreenKeepsTheOrdinaryWindowForLater) {
    writePrefs(_dir, "700x800+20+30", 1);
    auto game = start(_dir);
    EXPECT_EQ(game->Backend().WindowedRect(), std::nullopt);  // full screen: nothing to store
    game->Seconds(1);
    game.reset();
    EXPECT_EQ(storedWindow(_dir), "700x800+20+30");

    writePrefs(_dir, "700x800+20+30", 0);
    game.reset();
    game = start(_dir);
    EXPECT_EQ(game->Backend().WindowedRect(), (WindowRect{20, 30, 700, 800}));
}

}  // namespace
