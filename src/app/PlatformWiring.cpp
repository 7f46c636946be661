#include "app/PlatformWiring.h"

#include "platform/core/Log.h"
#include "platform/engine/core/device/Toast.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/objects/World.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/FilePreferenceStore.h"
#include "services/leaderboard/Leaderboard.h"

namespace App {

namespace {

// Settings written without an explicit flush (sound and music switches, the play session) would
// be lost if the process ended in the background. Other components write their settings in the
// same pause notice, in no fixed order, so the flush waits for the end of that frame. It writes
// at once: a game in the background may be ended without another word.
class PreferenceFlusher : public Engine::Component {
protected:
    void OnApplicationPause(bool paused) override { _flushDue = _flushDue || paused; }
    void LateUpdate() override {
        if (!_flushDue)
            return;
        _flushDue = false;
        Engine::Storage::Preferences().FlushNow();
    }

private:
    bool _flushDue = false;
};

}  // namespace

void ConnectPlatformServices(Engine::World& world, bool offline) {
    auto& games = Engine::Games::LocalGamesService::Instance();
    games.SetOffline(offline);
    games.SetScheduler(&world.GetScheduler());
    if (offline)
        Engine::Log::Info("Offline: the games service will refuse sign-in");
    NativeHelper::SetToastSink([](const std::string& text) { Engine::Toast::Show(text); });

    Engine::GameObject& flusher = world.CreateObject("PreferenceFlusher");
    world.DontDestroyOnLoad(flusher);
    flusher.AddComponent<PreferenceFlusher>();
}

void DisconnectPlatformServices() {
    Engine::Storage::Preferences().FlushNow();  // after every quit notice has written its settings
    Engine::Games::LocalGamesService::Instance().SetScheduler(nullptr);
    NativeHelper::SetToastSink(nullptr);
}

}  // namespace App
