/*
 * Takes the game from launch to the play screen. Two routines cooperate through a flag: one starts
 * the data services and raises it when they end, well or badly, and the other waits for it once
 * the scene is shown. That second routine then sets up first-launch tracking and audio, runs the
 * steps other managers registered, counts the start, installs the scene hooks and opens the play
 * screen. If the profile or tracking records are missing, it stops before all of that.
 */
#include "screens/Bootstrap.h"

#include <exception>

#include "persistence/GameProfiles.h"
#include "persistence/engine/EngineServiceHost.h"
#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/input/Input.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/ControllerSupporter.h"
#include "screens/framework/SceneManager.h"
#include "services/analytics/TrackingManager.h"
#include "services/leaderboard/Leaderboard.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/AudioPlayer.h"

namespace Scenes {

using Analytics::AttributionEventType;
using Analytics::EventType;
using Analytics::TrackingManager;

namespace {

// What the program adds after the data services start belongs to the run (the game context).
struct AfterInitStepsSlot {
    std::vector<Bootstrap::StartStep> Steps;
};

// The list belongs to the current game context, so steps have to be added under the same context
// that later runs the start.
std::vector<Bootstrap::StartStep>& afterInitSteps() {
    return Engine::GameContext::Current().Get<AfterInitStepsSlot>().Steps;
}

}  // namespace

void Bootstrap::AddAfterInitStep(StartStep step) {
    // An empty function is dropped here, because calling it during the start would throw.
    if (step)
        afterInitSteps().push_back(std::move(step));
}

void Bootstrap::ClearAfterInitSteps() {
    afterInitSteps().clear();
}

std::string Bootstrap::SceneName() const {
    return Constants::Scenes::Entrance;
}

ResolutionType Bootstrap::ClassifyResolution(int width, int height) {
    // Checked before the division below, which needs a width above zero.
    if (width <= 0 || height <= 0) {
        Engine::Log::Warning("Start-up: the window reports no size (" + std::to_string(width) +
                             " x " + std::to_string(height) + "); using the phone layout");
        return ResolutionType::iPhone;
    }
    // Height over width: 1080 x 1920 gives 1.78, the phone layout, and 1536 x 2048 gives 1.33, the
    // tablet one. A landscape window falls below 1 and so also gets the tablet layout.
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    if (ratio >= 2.0f)
        return ResolutionType::iPhoneX;
    if (ratio >= 1.45f)
        return ResolutionType::iPhone;
    return ResolutionType::iPad;
}

// Settings that every later screen relies on, before anything is opened.
void Bootstrap::Awake() {
    ZZ::SceneManager::SetShieldColor({0, 0, 0, 0.6f});
    ZZ::SceneManager::SetSceneFadeTime(0.25f);
    ZZ::SceneManager::SetSceneAnimationTime(0.25f);
    ZZ::SceneManager::AddAudioListener();
    ZZ::SceneManager::SetLoadingSceneName(Constants::Scenes::Loading);
    Engine::Application::SetTargetFrameRate(60);
    Engine::Application::SetVSyncCount(0);
    // Full screen stays off: the desktop window is always windowed.
    Engine::Input::SetMultiTouchEnabled(false);
}

void Bootstrap::OnActive(ZZ::DataPtr data) {
    (void)data;
    StartRoutine(initGame());
    ZZ::SceneManager::Loading(true);
}

Engine::Routine Bootstrap::initGame() {
    UIAdjuster::currentResolutionType =
        ClassifyResolution(Engine::Display::Width(), Engine::Display::Height());
    _init = ZUserData::StartRoutine(*this, Profile::GameProfiles::Init());
    co_await _init->Wait();
    if (_init->e) {
        // Damaged records are already replaced by the store; what is left is unexpected.
        try {
            // The failure arrives as an exception pointer, so it has to be rethrown to get at its
            // message.
            std::rethrow_exception(_init->e);
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Start-up: the data services failed to start: ") +
                               error.what());
        } catch (...) {
            Engine::Log::Error("Start-up: the data services failed to start");
        }
    }
    // Set after a failure too, or waitForInit would loop forever; that routine decides by the
    // records themselves whether the game can go on.
    _isInitFinish = true;
}

void Bootstrap::OnShown() {
    StartRoutine(waitForInit());
}

Engine::Routine Bootstrap::waitForInit() {
    // Checks once per frame, and goes straight on if the services were ready before the scene was
    // shown.
    while (!_isInitFinish)
        co_await Engine::NextFrame{};
    if (!Profile::GameProfiles::TrackingService() || !Profile::GameProfiles::ProfileService()) {
        // Without its records the game cannot run; stay on the loading screen.
        Engine::Log::Error("Start-up: the profile and tracking records are missing; not starting");
        co_return;
    }
    // The service is looked up at each call instead of being captured, so the callback keeps no
    // pointer to it.
    TrackingManager::SetFirstLaunchSource([]() -> std::optional<Engine::DateTime> {
        const auto* tracking = Profile::GameProfiles::TrackingService();
        if (!tracking)
            return std::nullopt;
        return tracking->TimeFirstLaunchGame();
    });
    if (AudioPlayer* audio = AudioPlayer::Instance())
        audio->Init({Constants::AudioIds::Sound::BlockPlaced});
    // Runs over a copy, so a step may add or clear steps without breaking the loop; one added here
    // isn't run in this pass.
    for (const StartStep& step : std::vector<StartStep>(afterInitSteps()))
        step();
    CountApplicationStart(Engine::Storage::Preferences(), &TrackingManager::GetDaysFromFirstLaunch);
    // Installed before the play screen is requested, so that its showing is reported as well.
    installAnalyticsHooks();
    checkAndLoadScene();
    if (LeaderboardManager::ShouldAutoAuthenticate())
        LeaderboardManager::Authenticate();
}

// The stored number is the count of starts before this one: 0 means a first launch, 1 a second
// start. Events are chosen by the old value and the new one is written last, so 4 becomes 5, and
// from 5 on nothing is sent or written.
void Bootstrap::CountApplicationStart(Engine::PreferenceStore& preferences,
                                      int (*daysFromFirstLaunch)()) {
    const int32_t starts = Prefs::Get(preferences, Prefs::SessionCount);
    if (starts > 4)
        return;  // counted up to 5, then left there
    if (starts <= 0) {
        TrackingManager::TrackEvent(EventType::FIRST_LAUNCH);
    } else if (starts == 1) {
        const int days = daysFromFirstLaunch ? daysFromFirstLaunch() : 0;
        // A second start on day 0 or 1 sends both events, on day 2 only the d2 one, and later
        // neither.
        if (days <= 1) {
            TrackingManager::TrackAttributionEvent(AttributionEventType::open_2nd_session_d1);
            TrackingManager::TrackAttributionEvent(AttributionEventType::open_2nd_session_d2);
        } else if (days == 2) {
            TrackingManager::TrackAttributionEvent(AttributionEventType::open_2nd_session_d2);
        }
    }
    // A negative stored count (a damaged store) starts the count again from 1.
    // The key flushes the store at once.
    Prefs::Set(preferences, Prefs::SessionCount, (starts < 0 ? 0 : starts) + 1);
}

void Bootstrap::installAnalyticsHooks() {
    // Neither hook captures anything, so both stay usable after this screen has been replaced.
    ZZ::ControllerSupporter::OnSceneShowed = [](const std::string& sceneName) {
        TrackingManager::OnSceneShowed(sceneName);
    };
    ZZ::ControllerSupporter::OnSceneHid = [](const std::string& sceneName) {
        TrackingManager::OnSceneHid(sceneName);
    };
}

void Bootstrap::checkAndLoadScene() {
    loadScene(Constants::Scenes::Gameplay);
}

// The play screen hides the loading screen once it has been shown.
void Bootstrap::loadScene(const std::string& sceneName) {
    auto payload = std::make_shared<ZZ::Data>(
        [](ZZ::Controller&) { ZZ::SceneManager::Loading(false); }, nullptr);
    ZZ::SceneManager::Scene(sceneName, true, payload);
}

}  // namespace Scenes
