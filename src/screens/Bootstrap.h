#pragma once
// The start-up screen "Bootstrap", the first scene the application opens. It applies the
// application-wide settings, asks for the loading screen, starts the data services, counts the
// start for analytics, installs the analytics screen hooks and then replaces itself by the play
// screen with a clear-all scene change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/RoutineExtensions.h"
#include "screens/framework/Controller.h"
#include "support/ui/UIAdjuster.h"

namespace Engine {
class PreferenceStore;
}

namespace Scenes {

class Bootstrap : public ZZ::Controller {
public:
    std::string SceneName() const override;

    // The resolution class of a screen of `width` x `height` pixels (portrait).
    static ResolutionType ClassifyResolution(int width, int height);
    // Counts one application start in "session_flag" (up to 5) and records the start's
    // analytics events: FIRST_LAUNCH on the first start, the second-session attribution events
    // on the second. `daysFromFirstLaunch` is asked only on the second start.
    static void CountApplicationStart(Engine::PreferenceStore& preferences,
                                      int (*daysFromFirstLaunch)());

    bool IsInitFinished() const { return _isInitFinish; }

    // Long-lived managers that need the data services or the message bus when they are created
    // (the notification manager, the ads manager) join the start here: each step runs once per
    // start, right after the data services have started and before the play screen opens.
    using StartStep = std::function<void()>;
    static void AddAfterInitStep(StartStep step);
    static void ClearAfterInitSteps();

protected:
    void Awake() override;
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;

private:
    Engine::Routine initGame();
    Engine::Routine waitForInit();
    void installAnalyticsHooks();
    void checkAndLoadScene();
    void loadScene(const std::string& sceneName);

    bool _isInitFinish = false;
    std::shared_ptr<ZUserData::RoutineResult<std::monostate>> _init;
};

}  // namespace Scenes
