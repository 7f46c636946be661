/*
 * Builds the ring and fill of one cell's hint and animates the ring's alpha. The objects start
 * hidden; each frame HintPulse writes one shared alpha to the active rings of the array it points
 * at, so the shown rings breathe in step.
 */
#include "play/BoardOverlays.h"

#include <cmath>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/core/runtime/Time.h"
#include "support/core/Constants.h"

namespace Play {

Engine::MeshRenderer& BuildHintOverlay(Engine::GameObject& board, Engine::Vector3 local,
                                       float cellSize) {
    namespace Order = Constants::SortingOrder;
    Engine::World& world = board.GetWorld();
    Engine::GameObject& ringObject = world.CreateObject("Hint", &board.GetTransform());
    ringObject.GetTransform().SetLocalPosition(local);
    auto& ring = ringObject.AddComponent<Engine::MeshRenderer>(
        Engine::MeshShape::RoundedRect, Engine::Vector2{cellSize * 0.94f, cellSize * 0.94f},
        Engine::Color(1, 1, 1, HintPulse::HighAlpha), Order::HighlightShadow);
    ring.CornerRadius = 0.2f;
    // The fill: the empty slot's blue lifted a little towards white, inside the ring.
    Engine::GameObject& fillObject = world.CreateObject("HintFill", &ringObject.GetTransform());
    // On a cell of size 1 the fill is 0.74 wide inside a 0.94 ring, which leaves a 0.10 band on
    // each side.
    auto& fill = fillObject.AddComponent<Engine::MeshRenderer>(
        Engine::MeshShape::RoundedRect, Engine::Vector2{cellSize * 0.74f, cellSize * 0.74f},
        Engine::Color::FromHex(0x4A5180), Order::HighlightCell);
    fill.CornerRadius = 0.18f;
    ringObject.SetActive(false);
    return ring;
}

void HintPulse::Update() {
    if (!Rings)
        return;
    _time = std::fmod(_time + Engine::Time::DeltaTime(), PeriodSeconds);
    // At 0 s the wave is 1 and alpha 0.95, at 0.3 s 0.5 and 0.75, at 0.6 s 0 and 0.55.
    const float wave = 0.5f + 0.5f * std::cos(_time / PeriodSeconds * 6.2831853f);
    const float alpha = Pulsing ? LowAlpha + (HighAlpha - LowAlpha) * wave : HighAlpha;
    for (Engine::MeshRenderer* ring : *Rings) {
        if (!ring || !ring->GetGameObject().ActiveSelf())
            continue;
        // Only alpha is replaced, so a colour set on the ring elsewhere survives.
        Engine::Color color = ring->GetColor();
        color.a = alpha;
        ring->SetColor(color);
    }
}

}  // namespace Play
