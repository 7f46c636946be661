#pragma once
// Boots the whole application on the headless backend with a fresh temporary data directory and
// steps it frame by frame or by simulated seconds; input goes in at screen or reference
// coordinates. The directory is removed when the driver goes (unless KeepDataDirectory). It is the
// one way tests boot the game: the real start-up by default, or a named scene.
//
//     App::TestDriver game;          // boots, opens the start-up screen
//     game.Frames(2);                // the scene load completes a frame after it was asked
//     game.TapReference({540, 960}); // a press and release at the centre of the layout
//     game.Seconds(1.5);
//     game.Screenshot("/tmp/shot.png");
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameApp.h"
#include "platform/engine/core/backends/HeadlessBackend.h"

namespace App {

struct TestDriverOptions {
    std::string StartScene;  // empty: the game's start-up; else a registered scene ("Showcase")
    int Width = 540;
    int Height = 960;
    uint64_t Seed = 1;
    bool RenderEveryFrame = false;  // draw only for screenshots: much faster
    bool Offline = false;           // the games service refuses sign-in
    std::string DataDir;            // empty: a fresh temporary directory
    Engine::LogLevel Level = Engine::LogLevel::Warning;
    // Ads are off unless a test asks for them: a replay then starts the next game at once.
    AppOptions::AdsMode Ads = AppOptions::AdsMode::Off;
    bool Notifications = false;  // nothing posted to the desktop
    std::string RemoteConfigUrl;
    std::string AnalyticsLog =
        {};  // every event of the run appended as a JSON line, as --analytics-log
    // Reopen the window stored in the preferences and store it again, as a desktop start
    // without --window does (the size above is then the default).
    bool RememberWindow = false;
};

class TestDriver {
public:
    explicit TestDriver(TestDriverOptions options = {});
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    bool Booted() const { return _booted; }
    GameApp& App() { return *_app; }
    Engine::World& World() { return _app->World(); }
    Engine::Runtime& Runtime() { return _app->Runtime(); }
    Engine::HeadlessBackend& Backend();
    const std::string& DataDirectory() const { return _dataDir; }
    void KeepDataDirectory() { _keep = true; }

    // Runs whole frames (1/60 s of virtual time each); false once the application quit.
    bool Frames(int count = 1);
    bool Seconds(double seconds);

    // Input, delivered at the next frame. Screen pixels have their origin at the bottom left of
    // the game area; reference pixels are those of the 1080x1920 layout.
    void Press(Engine::Vector2 screen);
    void Move(Engine::Vector2 screen);
    void Release(Engine::Vector2 screen);
    // Press and release in one frame, then one more frame.
    void Tap(Engine::Vector2 screen);
    void TapReference(Engine::Vector2 reference);
    // Press, `steps` moves towards `to` (one per frame), release.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = 10);
    void BackKey();
    Engine::Vector2 ReferenceToScreen(Engine::Vector2 reference) const;
    // Where an object shows on the screen: a UI element's rectangle centre, else its position
    // seen by the main camera.
    Engine::Vector2 ScreenPositionOf(Engine::GameObject& object) const;
    // Taps the first active object of that name; false when there is none.
    bool TapObject(std::string_view name);

    // Lifecycle notices as the OS would send them; Background moves the clock on meanwhile.
    void Pause();
    void Resume();
    void Background(double seconds);
    void Focus(bool focused);

    bool Screenshot(const std::string& path);

private:
    TestDriverOptions _options;
    std::unique_ptr<GameApp> _app;
    std::string _dataDir;
    bool _booted = false;
    bool _keep = false;
    bool _ownDir = false;
};

}  // namespace App
