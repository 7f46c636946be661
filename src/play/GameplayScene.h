#pragma once
// Registers the play screen "Gameplay": the board camera, the board with its 64 cell views and
// overlays, the tray of three slots, the score labels, banners and effects, and the game over
// popup, laid out for the 1080 x 1920 reference screen.
#include "platform/engine/core/objects/World.h"

namespace Play {

// World layout (world units; the camera shows 10.8 x 19.2 at 100 pixels per unit on the
// reference screen).
namespace Layout {
inline constexpr float CameraSize = 9.6f;          // half the view's height
inline constexpr float CellPitch = 1.01f * 1.15f;  // a held block's cells land on board cells
inline constexpr float CellSize = 1.1f;
inline constexpr float BoardCenterY = 1.1f;
inline constexpr float TrayY = -7.6f;  // slot origins: a block's lower edge rests here
inline constexpr float SlotSpacing = 3.4f;
}  // namespace Layout

void RegisterGameplayScene(Engine::World& world);

}  // namespace Play
