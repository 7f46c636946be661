/*
 * Runs the application from its options to an exit status. The constructor picks a backend, Boot
 * sets up storage, the runtime, the services and the scenes, Run iterates frames, and Finish takes
 * the screenshot and shuts down, with the destructor as a last resort. Run and Finish act only
 * after Boot has succeeded, and _finished keeps the shutdown to a single pass. In a headless run a
 * signal flag joins the loop's other end conditions, so that a signal leads through Finish as
 * well.
 */
#include "app/GameApp.h"

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/DataDirectory.h"
#include "app/PlatformWiring.h"
#include "app/ServiceWiring.h"
#include "app/ToastPresenter.h"
#include "app/WindowMemory.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Toast.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/storage/Storage.h"

#include "play/GameplayScene.h"
#include "screens/GameScenes.h"
#include "screens/framework/SceneManager.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebBackend.h"
#include "platform/web/WebPlatform.h"
#endif

#include "app/Showcase.h"
#include "platform/storage/FilePreferenceStore.h"

namespace App {

namespace {

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// User plus system time of the whole process, summed over its threads: two threads busy for 1 s
// give 2.0, so the share in Report can pass 100%.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// The handler has no object to work on, so the flag is global; volatile sig_atomic_t is a type a
// handler may write while the loop reads it.
volatile std::sig_atomic_t g_terminationRequested = 0;

// SIGTERM and SIGINT set a flag for the loop while it runs; the previous handlers come back after.
class TerminationWatch {
public:
    explicit TerminationWatch(bool active) : _active(active) {
        if (!_active)
            return;
        // Cleared before the handlers go in: a request from an earlier run is forgotten, and one
        // that arrives right after installing is kept.
        g_terminationRequested = 0;
        struct sigaction action {};
        // Only sets the flag, because logging and saving do not belong inside a signal handler;
        // Run does both later.
        action.sa_handler = [](int) { g_terminationRequested = 1; };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, &_term);
        ::sigaction(SIGINT, &action, &_int);
    }
    ~TerminationWatch() {
        if (!_active)
            return;
        ::sigaction(SIGTERM, &_term, nullptr);
        ::sigaction(SIGINT, &_int, nullptr);
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;
    bool Requested() const { return _active && g_terminationRequested != 0; }

private:
    bool _active;
    struct sigaction _term {};
    struct sigaction _int {};
};

}  // namespace

GameApp::GameApp(AppOptions options) : _options(std::move(options)) {
    _startScene = Scenes::StartScene;  // the game's start-up screen; the showcase stays registered
    if (!_options.StartScene.empty())
        _startScene = _options.StartScene;
#ifdef __EMSCRIPTEN__
    _runtime = std::make_unique<Engine::Runtime>(Engine::MakeWebBackend());
#else
    _runtime = std::make_unique<Engine::Runtime>(_options.Headless ? Engine::MakeHeadlessBackend()
                                                                   : Engine::MakeSdlBackend());
#endif
}

GameApp::~GameApp() {
    Finish();
}

std::string GameApp::ResolveDataDirectory(const std::string& option) {
    std::string dir = option.empty() ? Engine::Application::DefaultDataPath() : option;
    // The size check keeps a root path whole: "/data//" becomes "/data", but "/" stays.
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

bool GameApp::Boot() {
    _wallStart = wallSeconds();
#ifdef __EMSCRIPTEN__
    Engine::Web::Install();
#endif
    Engine::Log::SetMinimumLevel(_options.Level);
    // Tests whether a seed was given, not its value, so a seed of 0 is used too.
    if (_options.Seed) {
        Engine::Random::Global().Seed(*_options.Seed);
        Engine::Log::Info("Random seed " + std::to_string(*_options.Seed));
    }
    const DataDirectoryChoice data =
        ChooseDataDirectory(ResolveDataDirectory(_options.DataDir), ResolveDataDirectory(""));
    _dataDir = data.Path;
    // Set before the preferences are first read below.
    Engine::Storage::SetDataDirectory(_dataDir);
    Engine::Application::SetPersistentDataPath(_dataDir);
    if (!data.Notice.empty())
        Engine::Storage::Notify(data.Notice);

    Engine::RuntimeConfig config;
    config.Backend.WindowWidth = _options.WindowWidth;
    config.Backend.WindowHeight = _options.WindowHeight;
    std::optional<Engine::WindowRect> recalled;
    if (_options.RememberWindow) {
        recalled = WindowMemory::Recall(Engine::Storage::Preferences());
        config.Backend.Remembered = recalled;
    }
    if (!_runtime->Init(config))
        return false;
    if (_options.RememberWindow)
        WindowMemory::Create(World(), recalled);
    // The window opens full screen when the player left it so in the settings.
    Engine::Application::SetFullScreen(
        Prefs::GetBool(Engine::Storage::Preferences(), Prefs::FullScreen));
    // One line per click: what the end-to-end test and a bug report look for.
    _runtime->GetInput().SetClickObserver(
        [](Engine::GameObject& clicked, const Engine::PointerEventData&) {
            Engine::Log::Info("Click on '" + clicked.Name() + "'");
        });
    if (!_options.AnalyticsLog.empty())
        Analytics::TrackingManager::OpenLog(_options.AnalyticsLog);
    ToastPresenter::Create(World());
    // File troubles found from here on (and those found above) reach the player on screen.
    Engine::Storage::SetNoticeSink(
        [](const std::string& text) { Engine::Toast::Show(text, true); });
    ConnectPlatformServices(World(), _options.Offline);
    ConnectGameServices(World(), _options, _dataDir);
    registerScenes();
    if (!World().HasScene(_startScene)) {
        Engine::Log::Error("No scene '" + _startScene + "' to start with");
        return false;
    }
    World().LoadScene(_startScene, Engine::LoadSceneMode::Single);
    _booted = true;
    return true;
}

void GameApp::registerScenes() {
    Play::RegisterGameplayScene(World());
    Scenes::RegisterGameScenes(World());
    Showcase::Register(World(), Engine::Storage::Preferences());
}

int GameApp::Run() {
    if (!_booted)
        return 1;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from here on; this call does not return.
    Engine::Web::RunMainLoop([this] { return _runtime->Iterate(); }, [this] { Finish(); });
    return 0;
#endif
    // 0 means that no limit was given: a window then runs until it quits, a headless run for
    // DefaultHeadlessFrames.
    uint64_t limit = _options.Frames;
    if (limit == 0 && _options.Headless)
        limit = AppOptions::DefaultHeadlessFrames;
    // The window hears SIGTERM through SDL as a quit event; without one, the same signals end
    // the loop here so that the game is saved on the way out just the same.
    const TerminationWatch watch(_options.Headless);
    uint64_t frames = 0;
    // The signal is looked at after a whole frame, not in the middle of one; if it arrives during
    // Pace, one more frame runs first.
    while (_runtime->Iterate() && !watch.Requested()) {
        notePlayScreenShown();
        // With a limit of 3, the third pass raises frames to 3 and leaves the loop before Pace, so
        // at most three frames run. Without a limit nothing is counted.
        if (limit > 0 && ++frames >= limit)
            break;
        _runtime->Pace();
    }
    if (watch.Requested())
        Engine::Log::Info("Termination signal: saving and quitting");
    // Only an explicit frame count asks for the figures, not the headless default. They are
    // printed after Finish, so their wall and CPU times include the screenshot and the shutdown.
    const bool report = _options.Frames > 0;
    // The watch is still in scope, so a second signal during a headless shutdown only sets the
    // flag again and does not cut the saving short.
    const bool finished = Finish();
    if (report)
        std::fputs(Report().c_str(), stdout);
    return finished ? 0 : 1;
}

void GameApp::notePlayScreenShown() {
    // Shown: the play screen is current and no transition covers it any more.
    if (_playShownSeconds < 0 &&
        ZZ::SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay &&
        !ZZ::SceneManager::ActiveShield()) {
        // Replaces the -1 that stands for not shown yet, so later visits to the play screen leave
        // the first time and frame untouched.
        _playShownSeconds = wallSeconds() - _wallStart;
        _playShownFrame = _runtime->Stats().Frames;
    }
}

bool GameApp::Finish() {
    // Also true when there is nothing to do, so a failed screenshot is reported by the first call
    // alone.
    if (_finished || !_booted)
        return true;
    _finished = true;
    bool ok = true;
    if (!_options.Screenshot.empty()) {
        ok = _runtime->GetBackend().SaveScreenshot(World(), _options.Screenshot);
        if (ok)
            Engine::Log::Info("Screenshot written to " + _options.Screenshot);
        else
            Engine::Log::Error("Cannot write the screenshot " + _options.Screenshot);
    }
    // The services stay connected while the runtime shuts down, since components still use them in
    // their quit notices; only then are they detached.
    _runtime->Shutdown();
    DisconnectGameServices();
    DisconnectPlatformServices();
    Engine::Storage::SetNoticeSink(nullptr);
    return ok;
}

std::string GameApp::Report() const {
    const Engine::FrameStats& s = _runtime->Stats();
    const double wall = wallSeconds() - _wallStart;
    // Stays empty when the play screen was never shown, and its line then drops out of the report.
    char shown[96] = "";
    if (_playShownSeconds >= 0)
        std::snprintf(shown, sizeof shown, "boot to play screen shown: %.1f ms (%llu frames)\n",
                      _playShownSeconds * 1e3, static_cast<unsigned long long>(_playShownFrame));
    char text[640];
    // Times arrive in seconds and are mostly printed in milliseconds: 0.0042 gives 4.200 ms. With
    // 1.5 s of CPU over 2 s of wall time the share is 75.0%; a wall time of 0 gives 0 instead of a
    // division by zero.
    std::snprintf(text, sizeof text,
                  "frames: %llu, drawn: %llu\n"
                  "frame CPU median: %.3f ms, p99: %.3f ms\n"
                  "start to first frame: %.1f ms\n"
                  "%s"
                  "peak RSS: %.1f MB\n"
                  "process CPU: %.1f%% of one core over %.2f s\n",
                  static_cast<unsigned long long>(s.Frames),
                  static_cast<unsigned long long>(Engine::RenderSystem::DrawnFrames()),
                  s.Median() * 1e3, s.Percentile(99) * 1e3, s.StartSeconds * 1e3, shown,
                  peakResidentMegabytes(), wall > 0 ? cpuSeconds() / wall * 100.0 : 0.0, wall);
    return text;
}

}  // namespace App
