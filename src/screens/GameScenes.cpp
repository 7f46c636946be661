/*
 * Registers the start-up, loading and popup scenes with the world and opens the first scene.
 * Registration has to come before the start, and building the start-up screen also creates the
 * audio player.
 */
#include "screens/GameScenes.h"

#include "platform/engine/core/device/Application.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/Bootstrap.h"
#include "screens/Loading.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupScenes.h"
#include "support/ui/AssetManager.h"
#include "support/ui/AudioPlayer.h"

namespace Scenes {
namespace {

// The audio player is created with the start-up scene and lives for the whole run.
void addAudioPlayer(Engine::World& world) {
    // If the start-up screen is built again, the existing player is kept instead of adding a
    // second one.
    if (AudioPlayer::Instance())
        return;
    Engine::GameObject& object = world.CreateObject("AudioPlayer");
    object.AddComponent<AudioPlayer>(Engine::Storage::Preferences(), AudioPlayer::LoadClipTable());
}

}  // namespace

void RegisterGameScenes(Engine::World& world) {
    // The asset cache is emptied before the application reclaims memory, so that what only the
    // cache still held can go too.
    ZZ::SceneManager::SetOnReclaimMemory([] {
        AssetManager::ClearAllCachedAssets();
        Engine::Application::ReclaimMemory();
    });
    ZZ::RegisterScreen<Bootstrap>(
        world, Constants::Scenes::Entrance,
        [](ZZ::ScreenBuilder& screen, Bootstrap&) { addAudioPlayer(screen.World()); });
    ZZ::RegisterScreen<Loading>(world, Constants::Scenes::Loading, &Loading::BuildContent);
    Popups::RegisterPopupScenes(world);
}

void StartGame(Engine::World& world) {
    world.LoadScene(StartScene, Engine::LoadSceneMode::Single);
}

}  // namespace Scenes
