/*
 * Boots a GameApp on a headless backend and lets a caller drive it in steps of whole frames. The
 * constructor copies the options into AppOptions, settles the data directory and boots; the
 * outcome must be checked before anything else is driven. Input goes to the runtime and lifecycle
 * notices to the backend, and both need frames to run before the game reacts. Tap, Drag and
 * Background run those frames themselves, while Press, Move, Release and the single notices leave
 * that to the caller.
 */
#include "app/TestDriver.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"

namespace App {

namespace {

std::string makeTempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolvanis-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and it then
    // holds the real path.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

TestDriver::TestDriver(TestDriverOptions options) : _options(std::move(options)) {
    _dataDir = _options.DataDir;
    if (_dataDir.empty()) {
        _dataDir = makeTempDirectory();
        // Marks the directory for removal in the destructor; one passed in by the caller is left
        // alone.
        _ownDir = true;
    }
    AppOptions app;
    app.Headless = true;
    app.DataDir = _dataDir;
    app.WindowWidth = _options.Width;
    app.WindowHeight = _options.Height;
    app.RememberWindow = _options.RememberWindow;
    app.Seed = _options.Seed;
    app.Level = _options.Level;
    app.Offline = _options.Offline;
    app.Ads = _options.Ads;
    app.Notifications = _options.Notifications;
    app.RemoteConfigUrl = _options.RemoteConfigUrl;
    app.AnalyticsLog = _options.AnalyticsLog;
    _app = std::make_unique<GameApp>(app);
    if (!_options.StartScene.empty())
        _app->SetStartScene(_options.StartScene);
    // With no data directory the boot is not even tried, so a failed makeTempDirectory shows up as
    // an unbooted driver.
    _booted = !_dataDir.empty() && _app->Boot();
    if (_booted)
        Backend().SetRenderEveryFrame(_options.RenderEveryFrame);
}

TestDriver::~TestDriver() {
    // The application must be gone before its data directory is deleted under it.
    _app.reset();
    if (_ownDir && !_keep && !_dataDir.empty()) {
        // With an error code, a failed removal is dropped instead of thrown out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
}

Engine::HeadlessBackend& TestDriver::Backend() {
    // The unchecked cast relies on the constructor having set Headless.
    return static_cast<Engine::HeadlessBackend&>(Runtime().GetBackend());
}

bool TestDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!Runtime().Iterate())
            return false;
        Runtime().Pace();
    }
    return true;
}

bool TestDriver::Seconds(double seconds) {
    const double frame = 1.0 / Runtime().TargetFrameRate();
    // Rounds to the nearest frame: at 60 frames a second, 1.5 s gives 90 frames, and 0.001 s gives
    // 0, which is raised to 1.
    const int count = int(seconds / frame + 0.5);
    return Frames(count < 1 ? 1 : count);
}

void TestDriver::Press(Engine::Vector2 screen) {
    Runtime().GetInput().PointerDown(screen);
}
void TestDriver::Move(Engine::Vector2 screen) {
    Runtime().GetInput().PointerMove(screen);
}
void TestDriver::Release(Engine::Vector2 screen) {
    Runtime().GetInput().PointerUp(screen);
}

void TestDriver::Tap(Engine::Vector2 screen) {
    Press(screen);
    Release(screen);
    Frames(1);
}

void TestDriver::TapReference(Engine::Vector2 reference) {
    Tap(ReferenceToScreen(reference));
}

void TestDriver::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
    Press(from);
    // Lets the game handle the press at the starting point before the pointer moves.
    Frames(1);
    steps = steps < 1 ? 1 : steps;
    // Counting from 1 up to and including `steps` makes the last move land exactly on `to`: with
    // 10 steps the fractions run from 0.1 to 1.
    for (int i = 1; i <= steps; ++i) {
        Move(Engine::Vector2::Lerp(from, to, float(i) / float(steps)));
        Frames(1);
    }
    Release(to);
    Frames(1);
}

void TestDriver::BackKey() {
    Runtime().GetInput().BackKey();
}

Engine::Vector2 TestDriver::ReferenceToScreen(Engine::Vector2 reference) const {
    const float scale = Engine::Screen::Scale();
    // A plain scale is enough because both spaces start at the bottom left: at a scale of 0.5,
    // (540, 960) becomes (270, 480).
    return reference * scale;
}

Engine::Vector2 TestDriver::ScreenPositionOf(Engine::GameObject& object) const {
    if (auto* rect = object.GetComponent<Engine::RectTransform>()) {
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // The midpoint of two opposite corners is the centre, whatever the pivot.
        return ((corners[0] + corners[2]) * 0.5f).XY();
    }
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Vector3 p = object.GetTransform().Position();
    return camera ? camera->WorldToScreenPoint(p).XY() : p.XY();
}

bool TestDriver::TapObject(std::string_view name) {
    Engine::GameObject* object = World().Find(name);
    if (!object)
        return false;
    Tap(ScreenPositionOf(*object));
    // True means the object was found, not that the tap had an effect on it.
    return true;
}

void TestDriver::Pause() {
    Backend().InjectNotice(Engine::AppNotice::Pause);
}
void TestDriver::Resume() {
    Backend().InjectNotice(Engine::AppNotice::Resume);
}

void TestDriver::Background(double seconds) {
    Pause();
    // The pause is handled before the clock jumps, so the time passes while the game is already
    // paused.
    Frames(1);
    Backend().AdvanceClock(seconds);
    Resume();
    Frames(1);
}

void TestDriver::Focus(bool focused) {
    Backend().InjectNotice(focused ? Engine::AppNotice::FocusGained : Engine::AppNotice::FocusLost);
}

bool TestDriver::Screenshot(const std::string& path) {
    return Backend().SaveScreenshot(World(), path);
}

}  // namespace App
