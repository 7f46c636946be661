/*
 * Passes a cell's visibility, colour, glow and bursts on to its renderers and particle systems,
 * skipping a square, glow or burst that is not set.
 */
#include "board/view/TileComponent.h"

#include <algorithm>

#include "board/view/CellMarks.h"

void TileComponent::SetVisible(bool visible) {
    if (BlockRenderer)
        BlockRenderer->GetGameObject().SetActive(visible);
}

bool TileComponent::IsVisible() const {
    return BlockRenderer && BlockRenderer->GetGameObject().ActiveSelf();
}

// Without a square the answer is the clear colour, so callers need no null test.
Engine::Color TileComponent::CurrentColor() const {
    return BlockRenderer ? BlockRenderer->GetColor() : Engine::Color::Clear();
}

// Alpha passes through unchanged. A red of 250/255 would become 264/255 and is cut to 1.
Engine::Color TileComponent::ParticleColor(Engine::Color color) {
    return {std::min(color.r + 14.0f / 255.0f, 1.0f), std::min(color.g + 30.0f / 255.0f, 1.0f),
            std::min(color.b + 7.0f / 255.0f, 1.0f), color.a};
}

void TileComponent::setColor(Engine::Color color) {
    if (BlockRenderer)
        BlockRenderer->SetColor(color);
    CellMarks::Update(Mark, color);
}

void TileComponent::SetGlow(bool shown) {
    if (Glow)
        Glow->GetGameObject().SetActive(shown);
}

void TileComponent::playEffect(Engine::ParticleSystem* effect, Engine::Color color) {
    if (!effect)
        return;
    effect->SetStartColor(ParticleColor(color));
    effect->Play();
}
