#pragma once
// How the last-spot hint looks on a cell, and its soft pulse. The hint must read as a hint, not
// as placed blocks: a white ring with a faint white fill over the empty slot, where filled cells
// are solid shaded squares of a palette colour and the drop shadow is a translucent square in the
// held block's colour.
#include <array>

#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace Play {

// The ring of one cell's hint at `local` on the board, with its fill as a child object; the ring
// is the renderer the overlay controller shows and colours.
Engine::MeshRenderer& BuildHintOverlay(Engine::GameObject& board, Engine::Vector3 local,
                                       float cellSize);

// Breathes the alpha of the shown hint rings between two values; off, they stay at the upper one.
class HintPulse : public Engine::Component {
public:
    static constexpr float PeriodSeconds = 1.2f;
    static constexpr float LowAlpha = 0.55f, HighAlpha = 0.95f;

    std::array<Engine::MeshRenderer*, 64>* Rings = nullptr;
    bool Pulsing = true;

    void Update() override;

private:
    float _time = 0;
};

}  // namespace Play
