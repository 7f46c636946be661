#pragma once
// A plain scene of our own, opened while the widget showcase is not part of the build: a title,
// a button that counts its clicks (and logs each one) and a pulsing badge driven by a tween and a
// routine. The end-to-end test clicks this button.
#include "platform/engine/core/Math.h"

namespace Engine {
class World;
}

namespace App {

// Where the button sits, in reference pixels of the 1080x1920 layout (centre and size).
inline constexpr Engine::Vector2 FallbackButtonCentre{540, 960};
inline constexpr Engine::Vector2 FallbackButtonSize{600, 180};

void BuildFallbackShowcase(Engine::World& world);

}  // namespace App
