#pragma once
// The game's screens as the application starts them:
//
//     Play::RegisterGameplayScene(world);   // the play screen's layer, when it is linked
//     Scenes::RegisterGameScenes(world);    // "Bootstrap", "Shield" (and an empty "Gameplay")
//     Scenes::StartGame(world);             // opens "Bootstrap"
//
// Start-up then runs by itself: Bootstrap → the loading screen "Shield" → a clear-all scene change
// to "Gameplay", whose shown notification hides the loading screen.
#include <string>

#include "platform/engine/core/objects/World.h"
#include "screens/framework/Controller.h"
#include "support/core/Constants.h"

namespace Scenes {

inline constexpr const char* StartScene = Constants::Scenes::Entrance;

// Stands in for the play screen when no layer has registered "Gameplay".
class EmptyGameplay : public ZZ::Controller {
public:
    std::string SceneName() const override { return Constants::Scenes::Gameplay; }
};

// Also installs the scene manager's memory hook: the asset cache is emptied after each screen
// scene load.
void RegisterGameScenes(Engine::World& world);
// Loads the start-up scene.
void StartGame(Engine::World& world);

}  // namespace Scenes
