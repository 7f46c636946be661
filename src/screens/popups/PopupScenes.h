#pragma once
// The dialogs that are scenes of their own: the restart question ("DialogConfirm"), the rating
// question ("DialogRate") and the leaderboard screen. The play screen opens them over itself.
#include "platform/engine/core/World.h"

namespace Scenes::Popups {

// Registers each dialog the world does not know yet.
void RegisterPopupScenes(Engine::World& world);

}  // namespace Scenes::Popups
