#pragma once
// The game's screens as the application starts them:
//
//     Play::RegisterGameplayScene(world);   // "Gameplay", from the play layer above this one
//     Scenes::RegisterGameScenes(world);    // "Bootstrap", "Shield"
//     Scenes::StartGame(world);             // opens "Bootstrap"
//
// Start-up then runs by itself: Bootstrap → the loading screen "Shield" → a clear-all scene change
// to "Gameplay", whose shown notification hides the loading screen.

#include "platform/engine/core/objects/World.h"
#include "support/core/Constants.h"

namespace Scenes {

inline constexpr const char* StartScene = Constants::Scenes::Entrance;

// Also installs the scene manager's memory hook: the asset cache is emptied after each screen
// scene load.
void RegisterGameScenes(Engine::World& world);
// Loads the start-up scene.
void StartGame(Engine::World& world);

}  // namespace Scenes
