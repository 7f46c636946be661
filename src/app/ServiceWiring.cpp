#include "app/ServiceWiring.h"

#include <memory>

#include "platform/core/DateTime.h"
#include "platform/core/GameContext.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/objects/World.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/common/MainThreadQueue.h"
#include "platform/services/notifications/DesktopNotifier.h"
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"
#include "services/ads/AdManager.h"
#include "services/notifications/DesktopLocalNotification.h"
#include "services/notifications/NotificationManager.h"
#include "services/remoteconfig/RemoteConfigManager.h"

#include "platform/engine/core/device/Display.h"
#include "platform/engine/render/Screen.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

#include "play/GameplayScene.h"
#include "screens/Bootstrap.h"
#include "screens/popups/GameoverPopup.h"

namespace App {

namespace {

struct Services {
    std::unique_ptr<Engine::RemoteConfig::DesktopRemoteConfig> RemoteConfig;
    std::unique_ptr<Engine::Ads::SimulatedAdNetwork> Ads;
    std::unique_ptr<Engine::Notifications::DesktopNotifier> Notifier;

    // Ends every service thread; safe to call again.
    void Stop() {
        if (Ads) {
            Ads->Detach();
            Ads->Shutdown();
        }
        if (RemoteConfig)
            RemoteConfig->Shutdown();
    }
};

// The run's services, in the game context: they go with the runtime.
Services& services() {
    return Engine::GameContext::Current().Get<Services>();
}

// Runs the services' main-thread work each frame and tells the reminders' device when the game
// is in the background.
class ServicePump : public Engine::Component {
protected:
    void Update() override {
        Engine::Services::MainThreadQueue::Instance().Drain();
        if (auto* notifier = services().Notifier.get())
            notifier->Poll(Engine::DateTime::Now().ToSystemClock());
    }
    void OnApplicationPause(bool paused) override { background(paused); }
    void OnApplicationFocus(bool focused) override { background(!focused); }
    // The ad network's events would reach the ads manager after the world has gone.
    void OnApplicationQuit() override { services().Stop(); }

private:
    void background(bool inBackground) {
        if (auto* notifier = services().Notifier.get())
            notifier->SetBackground(inBackground);
    }
};

Engine::Ads::FillMode fillMode(AppOptions::AdsMode mode) {
    switch (mode) {
        case AppOptions::AdsMode::Fill:
            return Engine::Ads::FillMode::Fill;
        case AppOptions::AdsMode::NoFill:
            return Engine::Ads::FillMode::NoFill;
        case AppOptions::AdsMode::Off:
            return Engine::Ads::FillMode::Off;
    }
    return Engine::Ads::FillMode::Off;
}

// The play screen keeps the band below its tray empty; where the banner the ads manager will
// place reaches higher than that band (short or narrow windows), the game area moves up and
// shrinks just enough that the banner never covers the tray. Done before the first scene is
// built, so nothing is laid out twice.
void leaveRoomForTheBanner() {
    const float freeBand = (Play::Layout::CameraSize + Play::Layout::TrayY) * 100.0f - 10.0f;
    const int w = Engine::Screen::WindowWidth(), h = Engine::Screen::WindowHeight();
    const float k = Engine::Display::Density() > 0 ? Engine::Display::Density() : 1.0f;
    const int banner =
        Engine::Ads::SimulatedAdNetwork::AdaptiveBannerHeight(int(float(w) / k), int(float(h) / k));
    int above = 0;
    if (w > 0 && double(h) / double(w) >= 2.0) {
        auto& prefs = Engine::Storage::Preferences();
        above = prefs.HasKey(Prefs::PaddingBannerYValue.Name)
                    ? Prefs::Get(prefs, Prefs::PaddingBannerYValue)
                    : 25;  // the default the ads manager installs on tall screens
    }
    Engine::Screen::SetBottomObstruction(int(float(banner + std::max(0, above)) * k), freeBand);
    Engine::Screen::SetWindowSize(w, h);
}

}  // namespace

void ConnectGameServices(Engine::World& world, const AppOptions& options,
                         const std::string& dataDir) {
    Services& s = services();
    Engine::RemoteConfig::DesktopRemoteConfigSettings settings;
    settings.Url = options.RemoteConfigUrl;
    settings.CachePath = dataDir + Engine::RemoteConfig::DesktopRemoteConfig::CacheFileName;
    s.RemoteConfig = std::make_unique<Engine::RemoteConfig::DesktopRemoteConfig>(settings);
    RemoteConfigManager::SetService(s.RemoteConfig.get());

    s.Ads = std::make_unique<Engine::Ads::SimulatedAdNetwork>(fillMode(options.Ads));
    s.Ads->Attach();
    if (options.Ads == AppOptions::AdsMode::Fill)
        leaveRoomForTheBanner();
    AdManager::SetNetwork(s.Ads.get());

    s.Notifier = std::make_unique<Engine::Notifications::DesktopNotifier>(
        dataDir + Engine::Notifications::DesktopNotifier::FileName, options.Notifications);
    Notification::NotificationManager::SetDeviceFactory([] {
        return std::make_unique<Notification::DesktopLocalNotification>(*services().Notifier);
    });

    Engine::GameObject& pump = world.CreateObject("ServicePump");
    world.DontDestroyOnLoad(pump);
    pump.AddComponent<ServicePump>();
    Engine::GameObject& ads = world.CreateObject("AdManager");
    ads.AddComponent<AdManager>();  // keeps itself across scene changes
    // A replay from the game over popup first gives an interstitial its chance.
    Scenes::Popups::GameoverPopup::InterstitialShower() = [](std::function<void()> closed) {
        if (AdManager* manager = AdManager::Instance())
            manager->ShowInterstitial(std::move(closed));
        else
            closed();
    };
    // The notification manager subscribes to the message bus, which exists once the data
    // services have started.
    Engine::World* target = &world;
    Scenes::Bootstrap::AddAfterInitStep([target] {
        if (Notification::NotificationManager::Instance)
            return;
        target->CreateObject("NotificationManager")
            .AddComponent<Notification::NotificationManager>();
    });
}

void DisconnectGameServices() {
    Services& s = services();
    s.Stop();
    if (s.Notifier)
        s.Notifier->Shutdown();
    Engine::Services::MainThreadQueue::Instance().Clear();
    AdManager::SetNetwork(nullptr);
    RemoteConfigManager::SetService(nullptr);
    Notification::NotificationManager::SetDeviceFactory(nullptr);
    Scenes::Bootstrap::ClearAfterInitSteps();
    Scenes::Popups::GameoverPopup::InterstitialShower() = nullptr;
    Engine::Screen::SetBottomObstruction(0, 0);
    s.Ads.reset();
    s.RemoteConfig.reset();
    s.Notifier.reset();
}

}  // namespace App
