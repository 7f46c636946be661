#pragma once
// The dialogs that are scenes of their own: the restart question ("DialogConfirm"), the rating
// question ("DialogRate") and the leaderboard screen. The play screen opens them over itself.
#include "platform/core/Routine.h"
#include "platform/engine/core/objects/World.h"

namespace ZZ {
class Controller;
}

namespace Scenes::Popups {

// Registers each dialog the world does not know yet.
void RegisterPopupScenes(Engine::World& world);

// Builds the dialogs ahead, hidden, one at a time once the play screen has been shown for a
// moment, with their pictures decoded and texts rendered, so the first opening of each is as
// smooth as the later ones. Dialogs already built are left alone. `panel` (the pause menu), when
// given and still there, is prepared first.
Engine::Routine PrepareDialogsAhead(Engine::ObjectRef panel = {});
// Decodes the pictures and renders the texts of a built object tree, shown or hidden, as its
// first frame would.
void PrepareGraphics(Engine::GameObject& root);
void PrepareScreenGraphics(ZZ::Controller& screen);

}  // namespace Scenes::Popups
